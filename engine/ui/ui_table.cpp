// Table layout.
#include "engine/ui/ui_table.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui_widget.h"

namespace quendra {
namespace {

// Arranges the children of a table in rows and columns sized by their widgets. Reposition takes
// the filtered and sorted child list, measures every child, and only then places them, because a
// column's width depends on all of its rows. Setting repositionNow defers this to the next Update.
struct CellBounds {
    Vector3 min, max;
};

// The active widgets of the child's tree, in the child's own space; empty at the origin.
CellBounds ChildBounds(Transform* child) {
    bool any = false;
    CellBounds b;
    for (UIWidget* w : child->gameObject()->GetComponentsInChildren<UIWidget>()) {
        if (!w->enabled()) continue;
        for (Vector3 c : w->worldCorners()) {
            Vector3 l = child->InverseTransformPoint(c);
            if (!any) {
                b.min = b.max = l;
                any = true;
            }
            b.min = {std::min(b.min.x, l.x), std::min(b.min.y, l.y), 0};
            b.max = {std::max(b.max.x, l.x), std::max(b.max.y, l.y), 0};
        }
    }
    return b;
}

}  // namespace

std::vector<Transform*> UITable::GetChildList() const {
    std::vector<Transform*> out;
    for (Transform* c : transform()->children())
        if (!hideInactive || c->gameObject()->activeSelf()) out.push_back(c);
    // Stable sorting keeps children that compare equal in hierarchy order, so repeated layouts do
    // not shuffle them.
    auto by = [&](auto less) { std::stable_sort(out.begin(), out.end(), less); };
    switch (sorting) {
        case UITableSorting::Alphabetic:
            by([](Transform* a, Transform* b) { return a->gameObject()->name() < b->gameObject()->name(); });
            break;
        case UITableSorting::Horizontal:
            by([](Transform* a, Transform* b) { return a->localPosition().x < b->localPosition().x; });
            break;
        case UITableSorting::Vertical:
            by([](Transform* a, Transform* b) { return a->localPosition().y > b->localPosition().y; });
            break;
        case UITableSorting::None: break;
    }
    return out;
}

void UITable::Update() {
    if (!repositionNow) return;
    // Cleared before the layout, so a request made while it runs is kept for the next Update.
    repositionNow = false;
    Reposition();
}

void UITable::Reposition() {
    std::vector<Transform*> list = GetChildList();
    if (list.empty()) return;
    // Without a column count everything goes in one row. Otherwise the row count rounds up: 7
    // children in 3 columns need (7 + 2) / 3 = 3 rows.
    size_t cols = columns > 0 ? static_cast<size_t>(columns) : list.size();
    size_t rows = (list.size() + cols - 1) / cols;
    std::vector<CellBounds> bounds;
    std::vector<float> colWidth(cols, 0), rowHeight(rows, 0);
    for (size_t i = 0; i < list.size(); ++i) {
        bounds.push_back(ChildBounds(list[i]));
        colWidth[i % cols] = std::max(colWidth[i % cols], bounds[i].max.x - bounds[i].min.x);
        rowHeight[i / cols] = std::max(rowHeight[i / cols], bounds[i].max.y - bounds[i].min.y);
    }
    float y = 0;
    for (size_t r = 0; r < rows; ++r) {
        float x = 0;
        for (size_t c = 0; c < cols && r * cols + c < list.size(); ++c) {
            size_t i = r * cols + c;
            Vector3 p = list[i]->localPosition();
            // Subtracting the minimum places the content's edge, not the child's origin, at the
            // padding: with x 0, padding 5 and a minimum of -50 the child goes to 55.
            p.x = x + padding.x - bounds[i].min.x;
            // Going down, the top edge is aligned instead: with y 0, padding 5 and a maximum of 20
            // the child goes to -25.
            p.y = direction == UITableDirection::Down ? -(y + padding.y) - bounds[i].max.y
                                                      : y + padding.y - bounds[i].min.y;
            list[i]->SetLocalPosition(p);
            // Padding counts on both sides of a cell, so a column 100 wide with padding 5 puts the
            // next one at 110.
            x += colWidth[c] + 2 * padding.x;
        }
        y += rowHeight[r] + 2 * padding.y;
    }
}

}  // namespace quendra
