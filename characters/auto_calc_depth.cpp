// Child panels above the newest panel.
#include "characters/auto_calc_depth.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_panel.h"

namespace quendra {

// Sets every child panel to one shared depth, kDepthStep above the last panel in the list: 30
// there gives 40. With no panel listed, nothing changes and bindPanel stays unset.
void AutoCalcDepth::Awake() {
    const std::vector<UIPanel*> panels = UIPanel::list();
    if (panels.empty()) return;
    bindPanel = panels.back();
    const int depth = panels.back()->depth + kDepthStep;
    for (UIPanel* p : gameObject()->GetComponentsInChildren<UIPanel>(true)) p->depth = depth;
    UIPanel::SetDirty();
}

}  // namespace quendra
