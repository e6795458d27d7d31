// Recycling list views.
#include "ui/recycling_lists.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_table.h"
#include "engine/ui/ui_widget.h"

namespace quendra {
namespace {

// The middle of the panel's window and a transform's position, both in the panel's space.
Vector3 PanelCentre(const UIPanel& p) {
    auto c = p.worldCorners();
    return p.transform()->InverseTransformPoint((c[0] + c[2]) * 0.5f);
}
Vector3 InPanel(const UIPanel& p, const Transform& t) { return p.transform()->InverseTransformPoint(t.position()); }

// An item without a widget counts as 0 wide, so AddNewChat and AddHistChat then place it exactly
// on its neighbour.
float WidgetWidth(const Transform* t) {
    auto* w = t->gameObject()->GetComponent<UIWidget>();
    return w ? static_cast<float>(w->width) : 0;
}

// Puts `order` at the end of its parent's children, in that order, then whatever else was there.
void Reattach(Transform* parent, const std::vector<Transform*>& order) {
    // Collected before anything moves, because SetAsLastSibling changes the order being walked.
    // Children A, B, C, D with the order C, A, B end up as C, A, B, D.
    std::vector<Transform*> rest;
    for (Transform* c : parent->children())
        if (std::find(order.begin(), order.end(), c) == order.end()) rest.push_back(c);
    for (Transform* t : order) t->SetAsLastSibling();
    for (Transform* t : rest) t->SetAsLastSibling();
}

}  // namespace

// --- FRScrollView ------------------------------------------------------------------------------

void FRScrollView::Awake() {
    if (ChildTable) _table = ChildTable->gameObject()->GetComponent<UITable>();
}

std::vector<Transform*> FRScrollView::InUse() const {
    std::vector<Transform*> out;
    if (!ChildTable) return out;
    const auto& all = ChildTable->children();
    // A negative preChildCount counts as 0 and one beyond the child count is cut down: with 5
    // children, 8 gives 5 and -1 gives an empty result.
    const size_t n = std::min(all.size(), static_cast<size_t>(std::max(preChildCount, 0)));
    out.assign(all.begin(), all.begin() + static_cast<long>(n));
    return out;
}

void FRScrollView::MoveRelative(Vector3 relative) {
    // The base class moves the content first, so the distances below are measured after this step.
    UIScrollView::MoveRelative(relative);
    UIPanel* p = panel();
    // A table named by a script after the view woke is taken on first use.
    if (!_table && ChildTable) _table = ChildTable->gameObject()->GetComponent<UITable>();
    if (!_table || !ChildTable || !p) return;
    // Every child counts, so a partly filled strip (or an emptied one) never asks for more.
    const auto& children = ChildTable->children();
    if (children.empty()) return;
    for (Transform* c : children)
        if (!c->gameObject()->activeSelf()) return;
    const Vector3 centre = PanelCentre(*p);
    // While the strip moves right, the last child is the one leaving. With MaxDis 300 and the
    // centre at 0, a last child at x 320 triggers the callback. Nothing is remembered, so it fires
    // again on the next step unless the child has been moved.
    if (relative.x > 0) {
        if (InPanel(*p, *children.back()).x - centre.x > static_cast<float>(MaxDis) && onMovetoBottom) onMovetoBottom();
    } else if (relative.x < 0) {
        if (centre.x - InPanel(*p, *children.front()).x > static_cast<float>(MaxDis) && onMovetoTop) onMovetoTop();
    }
}

// Rotates the last item in use to the front and shows it, but leaves its position alone, unlike
// AddNewChat, which positions the item and does not activate it.
Transform* FRScrollView::InitChat() {
    std::vector<Transform*> c = InUse();
    if (c.empty()) return nullptr;
    std::vector<Transform*> order{c.back()};
    order.insert(order.end(), c.begin(), c.end() - 1);
    Reattach(ChildTable.Get(), order);
    c.back()->gameObject()->SetActive(true);
    return c.back();
}

Transform* FRScrollView::AddNewChat() {
    std::vector<Transform*> c = InUse();
    if (c.empty()) return nullptr;
    Transform* last = c.back();
    std::vector<Transform*> order{last};
    order.insert(order.end(), c.begin(), c.end() - 1);
    Reattach(ChildTable.Get(), order);
    // Placed to the left of the old first item by its own width: with that one at x 0 and a width
    // of 80, it goes to -80. A single item is its own neighbour and would drift by its width on
    // each call, so it stays put.
    if (c.size() > 1) last->SetLocalPosition(c[0]->localPosition() - Vector3{WidgetWidth(last), 0, 0});
    return last;
}

// The mirror of AddNewChat: the first item in use goes behind the last one, to its right.
Transform* FRScrollView::AddHistChat() {
    std::vector<Transform*> c = InUse();
    if (c.empty()) return nullptr;
    Transform* first = c.front();
    std::vector<Transform*> order(c.begin() + 1, c.end());
    order.push_back(first);
    Reattach(ChildTable.Get(), order);
    if (c.size() > 1) first->SetLocalPosition(c.back()->localPosition() + Vector3{WidgetWidth(first), 0, 0});
    return first;
}

std::vector<Transform*> FRScrollView::ReSetChildren() {
    if (!ChildTable) return {};
    std::vector<Transform*> all = ChildTable->children();
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->gameObject()->SetActive(true);
        // Gives the children rising x values in child order before the table lays them out.
        all[i]->SetLocalPosition({static_cast<float>(i), 0, 0});
        all[i]->gameObject()->SetName("-1");
    }
    if (UITable* t = _table.Get()) t->Reposition();
    // Hidden only after the layout, which therefore runs with all of them active. MoveRelative
    // then raises no callbacks until every child has been shown again.
    for (Transform* c : all) c->gameObject()->SetActive(false);
    return all;
}

void FRScrollView::SetNoFullPivot() {
    // Set before ResetPosition so that the reset already runs with the new pivot.
    contentPivot = UIPivot::Left;
    ResetPosition();
}

void FRScrollView::SetFullPivot() {
    contentPivot = UIPivot::Right;
    ResetPosition();
}

// --- RankScrollView ----------------------------------------------------------------------------

void RankScrollView::Awake() {
    if (ChildTable) _table = ChildTable->gameObject()->GetComponent<UITable>();
}

void RankScrollView::ResetList(const std::vector<Transform*>& items) {
    list.clear();
    for (Transform* t : items) list.emplace_back(t);
}

void RankScrollView::MoveRelative(Vector3 relative) {
    UIScrollView::MoveRelative(relative);
    UIPanel* p = panel();
    if (!_table && ChildTable) _table = ChildTable->gameObject()->GetComponent<UITable>();
    if (!_table || !p || list.empty()) return;
    // One dead or hidden entry ends the check, so the front and back entries can be used below
    // without a null test.
    for (auto& r : list)
        if (!r || !r->gameObject()->activeSelf()) return;
    const Vector3 centre = PanelCentre(*p);
    const float max = static_cast<float>(MaxDis);
    if (relative.y > 0) {
        Transform* item = list.front().Get();
        // One call per item: the name of the item that last triggered a callback, at either end,
        // blocks further calls while it sits at the tested end. With MaxDis 200, an item at 210
        // fires and the next step at 215 does not.
        if (item->gameObject()->name() == lastName) return;
        if (InPanel(*p, *item).y - centre.y > max && onMovetoBottom) {
            // Stored before the callback runs, since that may move or rename the item.
            lastName = item->gameObject()->name();
            onMovetoBottom();
        }
    } else if (relative.y < 0) {
        Transform* item = list.back().Get();
        if (item->gameObject()->name() == lastName) return;
        if (centre.y - InPanel(*p, *item).y > max && onMovetoTop) {
            lastName = item->gameObject()->name();
            onMovetoTop();
        }
    }
}

Transform* RankScrollView::AddNewItem() {
    if (!_table && ChildTable) _table = ChildTable->gameObject()->GetComponent<UITable>();
    if (list.empty()) return nullptr;
    // Hidden items are used up first, from the front, and nothing changes places. Only when all
    // are visible is the front item recycled to the back.
    for (auto& r : list)
        if (r && !r->gameObject()->activeSelf()) {
            r->gameObject()->SetActive(true);
            if (UITable* t = _table.Get()) t->Reposition();
            return r.Get();
        }
    Transform* item = list.front().Get();
    const Vector3 last = list.back()->localPosition();
    // One unit below the last item marks its place in the order; the table is asked for the real
    // layout through repositionNow.
    item->SetLocalPosition({last.x, last.y - 1, last.z});
    list.erase(list.begin());
    list.emplace_back(item);
    item->gameObject()->SetActive(true);
    if (UITable* t = _table.Get()) t->repositionNow = true;
    // Raised only when an item is recycled, not when a hidden one is shown.
    if (onMovetoUpdate) onMovetoUpdate();
    return item;
}

Transform* RankScrollView::AddHistItem() {
    if (!_table && ChildTable) _table = ChildTable->gameObject()->GetComponent<UITable>();
    if (list.empty()) return nullptr;
    // Searches from the back, so hidden items nearest the end reappear first; with none hidden,
    // the last item moves to the front, one unit above the old first.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it && !(*it)->gameObject()->activeSelf()) {
            (*it)->gameObject()->SetActive(true);
            if (UITable* t = _table.Get()) t->Reposition();
            return it->Get();
        }
    Transform* item = list.back().Get();
    const Vector3 first = list.front()->localPosition();
    item->SetLocalPosition({first.x, first.y + 1, first.z});
    list.pop_back();
    list.insert(list.begin(), Ref<Transform>(item));
    item->gameObject()->SetActive(true);
    if (UITable* t = _table.Get()) t->repositionNow = true;
    return item;
}

// Hides the items but keeps list and its order, so AddNewItem can show them again from the front.
void RankScrollView::ReSetChildren() {
    for (auto& r : list)
        if (r) r->gameObject()->SetActive(false);
}

}  // namespace quendra
