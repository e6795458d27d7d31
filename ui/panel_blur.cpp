// A panel's blur, on for its life.
#include "ui/panel_blur.h"

#include "engine/core/game_object.h"
#include "ui/ui_camera_panel_contorl.h"

namespace quendra::CameraTool {

// Switches a panel's blur on in Awake through the shared UICameraPanelContorl and off in
// OnDestroy, but only if AddBlur reported success; without a panel or control nothing is
// requested.
void PanelBlur::Awake() {
    UIPanel* panel = gameObject()->GetComponent<UIPanel>();
    panel_ = Ref<UIPanel>(panel);
    UICameraPanelContorl* control = UICameraPanelContorl::Instance();
    if (panel && control) isHasSuccess = control->AddBlur(panel);
}

void PanelBlur::OnDestroy() {
    UIPanel* panel = panel_.Get();
    UICameraPanelContorl* control = UICameraPanelContorl::Instance();
    if (panel && isHasSuccess && control) control->RemoveBlur(panel);
}

}  // namespace quendra::CameraTool
