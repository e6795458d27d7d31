// Turning the blur camera on and off and moving the panels beneath.
#include "ui/ui_camera_panel_contorl.h"

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_rect.h"

namespace quendra {

// Switches the blur camera's object and moves panels between layers, with isHasBlur as the gate:
// AddBlur does nothing while it is set, RemoveBlur nothing while it is clear. Awake publishes this
// component for Instance.
void UICameraPanelContorl::Awake() {
    CameraPanelContorl = Ref<UICameraPanelContorl>(this);
    isHasBlur = false;
    gameObject()->SetActive(false);
}

void UICameraPanelContorl::MovePanelsBelow(const UIPanel& panel, int layer) {
    for (UIPanel* p : UIPanel::list())
        if (p->sortingOrder == panel.sortingOrder && p->depth < panel.depth) p->gameObject()->SetLayer(layer);
}

bool UICameraPanelContorl::AddBlur(UIPanel* panel) {
    if (isHasBlur || !panel) return false;
    gameObject()->SetActive(true);
    MovePanelsBelow(*panel, LayerMask::NameToLayer("BlurUI"));
    isHasBlur = true;
    return true;
}

void UICameraPanelContorl::RemoveBlur(UIPanel* panel) {
    if (!isHasBlur || !panel) return;
    gameObject()->SetActive(false);
    // The panels are picked afresh by their current order and depth, and go to kUILayer whatever
    // layer they had before.
    MovePanelsBelow(*panel, kUILayer);
    isHasBlur = false;
}

}  // namespace quendra
