// The chat list's item pool and load triggers.
#include "ui/chat_scroll_view.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_table.h"
#include "engine/ui/ui_widget.h"
#include "framework/facade.h"
#include "panels/lua_behaviour.h"
#include "resources/auto_resource_manager.h"

namespace quendra {
namespace {

// Builds a fixed pool of message items under ChildTable in Awake, then shows, hides and reorders
// them instead of creating more. Sibling order stands for display order, and Items() rereads it on
// each call, so no second list has to be kept in step. A new message takes the first hidden item;
// once none is hidden, the top item moves below the last. History works the same way from the
// other end. startLoop records whether the latest new message recycled an item, and
// CheckSetFullPivot() relies on it. Dragging passes through MoveRelative(), which fires the load
// callbacks.
float WidgetHeight(const Transform* t) {
    const UIWidget* w = t->gameObject()->GetComponent<UIWidget>();
    return w ? static_cast<float>(w->height) : 0.0f;
}

}  // namespace

void ChatScrollView::Awake() {
    Transform* table = ChildTable.Get();
    _table = table ? table->gameObject()->GetComponent<UITable>() : nullptr;
    startLoop = false;
    // A table that already has children keeps them, so no second pool is added beside items placed
    // in the template.
    if (!table || table->childCount() > 0) return;
    auto* res = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
    GameObject* tmpl = res ? res->GetUIElement(kBundle, kItemTemplate) : nullptr;
    if (!tmpl) {
        Log::Error(std::string("ChatScrollView: no template ") + kItemTemplate + " in " + kBundle);
        return;
    }
    for (int i = 0; i < kItemCount; ++i) {
        GameObject* item = ObjectTemplate::Instantiate(tmpl, table);
        if (!item) return;
        Transform* t = item->transform();
        t->SetParent(table, false);
        t->SetLocalScale(Vector3::one());
        t->SetLocalEulerAngles(Vector3::zero());
        item->SetLayer(gameObject()->layer());
        item->AddComponent<LuaBehaviour>();
        item->SetName(std::to_string(i));
        t->SetLocalPosition({0, static_cast<float>(-i), 0});
    }
    if (UITable* tab = _table.Get()) tab->Reposition();
}

// Dropping the callbacks also releases the script functions they captured.
void ChatScrollView::OnDestroy() {
    onMovetoTop = nullptr;
    onMovetoBottom = nullptr;
}

std::vector<Transform*> ChatScrollView::Items() const {
    Transform* table = ChildTable.Get();
    return table ? table->children() : std::vector<Transform*>{};
}

void ChatScrollView::Reattach(const std::vector<Transform*>& order) {
    // Moving each item to the end in turn leaves them in the listed order: for [b, c, a], a is
    // moved last and ends up last.
    for (Transform* t : order) t->SetAsLastSibling();
}

GameObject* ChatScrollView::AddNewChat() {
    std::vector<Transform*> items = Items();
    if (items.empty()) return nullptr;
    // Fills the pool from the top: the first hidden item goes directly below its predecessor. With
    // that one at y -300 and 80 high, the new item lands at -380.
    for (size_t i = 0; i < items.size(); ++i) {
        GameObject* go = items[i]->gameObject();
        if (go->activeSelf()) continue;
        go->SetActive(true);
        if (i > 0) items[i]->SetLocalPosition(items[i - 1]->localPosition() - Vector3{0, WidgetHeight(items[i - 1]), 0});
        startLoop = false;
        return go;
    }
    // With every item in use, the oldest one at the top is reused: order 0..19 becomes 1..19, 0.
    // The caller gets an item still holding its old message and has to refill it.
    Transform* first = items.front();
    std::vector<Transform*> order(items.begin() + 1, items.end());
    order.push_back(first);
    Reattach(order);
    if (order.size() > 1) {
        // The recycled item is now last, so size - 2 is the item that was last before.
        Transform* above = order[order.size() - 2];
        first->SetLocalPosition(above->localPosition() - Vector3{0, WidgetHeight(above), 0});
    }
    startLoop = true;
    return first->gameObject();
}

GameObject* ChatScrollView::AddHistChat() {
    std::vector<Transform*> items = Items();
    if (items.empty()) return nullptr;
    // The index is unsigned, so it is tested before the decrement; the loop visits size - 1 down
    // to 0 and ends without wrapping.
    for (size_t i = items.size(); i-- > 0;) {
        GameObject* go = items[i]->gameObject();
        if (go->activeSelf()) continue;
        go->SetActive(true);
        return go;
    }
    Transform* last = items.back();
    std::vector<Transform*> order{last};
    order.insert(order.end(), items.begin(), items.end() - 1);
    Reattach(order);
    // order[1] is the former top item. If it sits at y 100 and the recycled item is 60 high, that
    // item goes to 160.
    if (order.size() > 1) last->SetLocalPosition(order[1]->localPosition() + Vector3{0, WidgetHeight(last), 0});
    return last->gameObject();
}

// Takes the last item whether hidden or not, makes it the first sibling and shows it. Its position
// is left as it was.
GameObject* ChatScrollView::InitChat() {
    std::vector<Transform*> items = Items();
    if (items.empty()) return nullptr;
    Transform* last = items.back();
    std::vector<Transform*> order{last};
    order.insert(order.end(), items.begin(), items.end() - 1);
    Reattach(order);
    last->gameObject()->SetActive(true);
    return last->gameObject();
}

void ChatScrollView::ReSetChildren() {
    std::vector<Transform*> items = Items();
    for (size_t k = 0; k < items.size(); ++k) {
        // Items are active while the table repositions and are hidden only afterwards, which
        // leaves the whole pool free for AddNewChat() and AddHistChat().
        items[k]->gameObject()->SetActive(true);
        items[k]->SetLocalPosition({0, -static_cast<float>(k), 0});
        items[k]->gameObject()->SetName("-1");
    }
    if (UITable* tab = _table.Get()) tab->Reposition();
    for (Transform* t : items) t->gameObject()->SetActive(false);
    startLoop = false;
}

void ChatScrollView::MoveRelative(Vector3 relative) {
    UIScrollView::MoveRelative(relative);
    UITable* tab = _table.Get();
    UIPanel* p = panel();
    if (!tab || !p || relative.y == 0) return;
    std::vector<Transform*> list = tab->GetChildList();
    if (list.empty()) return;
    // A hidden item means the pool is not full yet, so neither callback fires.
    for (Transform* t : list)
        if (!t->gameObject()->activeSelf()) return;
    Transform* pt = p->transform();
    auto c = p->worldCorners();
    // Corners 0 and 2 are diagonal, so their midpoint is the panel's centre. It is compared in
    // panel space, as the items are. With MaxDis 500 and upward movement, a first item 501 above
    // the centre fires onMovetoBottom, while one exactly 500 above does not.
    float centre = pt->InverseTransformPoint((c[0] + c[2]) * 0.5f).y;
    if (relative.y > 0) {
        if (pt->InverseTransformPoint(list.front()->position()).y - centre > static_cast<float>(MaxDis) && onMovetoBottom)
            onMovetoBottom();
    } else {
        if (centre - pt->InverseTransformPoint(list.back()->position()).y > static_cast<float>(MaxDis) && onMovetoTop)
            onMovetoTop();
    }
}

void ChatScrollView::SetNoFullPivot() {
    contentPivot = UIPivot::TopLeft;
    ResetPosition();
}

void ChatScrollView::SetFullPivot() {
    contentPivot = UIPivot::BottomLeft;
    ResetPosition();
}

void ChatScrollView::CheckSetFullPivot() {
    // Once AddNewChat() has recycled an item, the pivot and scroll position are left alone until
    // startLoop is cleared.
    if (!startLoop) SetFullPivot();
}

}  // namespace quendra
