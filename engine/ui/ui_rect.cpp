// Panel lookup shared by widgets and panels.
#include "engine/ui/ui_rect.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_panel.h"

namespace quendra {

UIPanel* UIRect::FindPanelAbove(bool includeSelf) const {
    Transform* t = transform();
    if (!includeSelf && t) t = t->parent();
    for (; t; t = t->parent())
        if (auto* p = t->gameObject()->GetComponent<UIPanel>()) return p;
    return nullptr;
}

}  // namespace quendra
