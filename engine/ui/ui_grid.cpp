// Grid layout.
#include "engine/ui/ui_grid.h"

#include "engine/core/game_object.h"

namespace quendra {

// Lays out children by walking them in order with a column and a row counter. Inactive children
// are left out when hideInactive is set, so they take up no cell.
std::vector<Transform*> UIGrid::GetChildList() const {
    std::vector<Transform*> out;
    for (Transform* c : transform()->children())
        if (!hideInactive || c->gameObject()->activeSelf()) out.push_back(c);
    return out;
}

void UIGrid::Reposition() {
    int x = 0, y = 0;
    for (Transform* t : GetChildList()) {
        Vector3 p = t->localPosition();
        p.x = cellWidth * static_cast<float>(x);
        p.y = -cellHeight * static_cast<float>(y);
        t->SetLocalPosition(p);
        int& along = arrangement == UIGridArrangement::Horizontal ? x : y;
        int& across = arrangement == UIGridArrangement::Horizontal ? y : x;
        // With Horizontal, maxPerLine 3 and 200-unit cells, the fourth child lands at (0, -200).
        if (++along >= maxPerLine && maxPerLine > 0) {
            along = 0;
            ++across;
        }
    }
}

}  // namespace quendra
