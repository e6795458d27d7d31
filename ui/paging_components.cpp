// Paging, sliding and drag depth.
#include "ui/paging_components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_center_on_child.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_widget.h"
#include "ui/in_parents.h"

namespace quendra {
namespace {

// Moves child transforms for three kinds of list. OverlapPage::Start spreads a row of cards;
// DragOverlapPage, looking upwards from its parent for the page, forwards presses and drag steps,
// and the page shifts its cards between a narrow and a wide spacing and settles them on release.
// SlidingTable computes one target per child on a click, then Update eases towards the targets.
// DargFinishDepth subscribes to its scroll view in Start, and from the start of a drag until
// centring finishes, LateUpdate recomputes item depths from their distance to the panel's middle.
void SetX(Transform* t, float x) {
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

}  // namespace

// --- OverlapPage -------------------------------------------------------------------------------

Transform* OverlapPage::Card(int i) const { return mTrans->GetChild(i); }

void OverlapPage::Start() {
    mTrans = transform();
    cnt = mTrans->childCount();
    if (cnt == 0) return;
    Transform* first = Card(0);
    mFirstPosX = first->localPosition().x;
    mFirstPosY = first->localPosition().y;
    auto* w = first->gameObject()->GetComponent<UIWidget>();
    // The wide spacing: a non-zero MaxDis wins over the first card's width, and a card without a
    // widget leaves it at MaxDis.
    sWidth = MaxDis != 0 || !w ? MaxDis : static_cast<float>(w->width);
    if (LimitInWidget)
        if (auto* own = gameObject()->GetComponent<UIWidget>()) mMaxWidth = own->width / 2;
    switch (w ? w->pivot : UIPivot::TopLeft) {
        case UIPivot::TopLeft:
        case UIPivot::Left:
        case UIPivot::BottomLeft: mPivotType = PivotType::Left; break;
        case UIPivot::Top:
        case UIPivot::Center:
        case UIPivot::Bottom: mPivotType = PivotType::Center; break;
        default: mPivotType = PivotType::Right; break;
    }
    for (int i = cnt - 1; i >= 0; --i) {
        Transform* c = Card(i);
        Vector3 p = c->localPosition();
        c->SetLocalPosition({mFirstPosX + static_cast<float>(i) * sWidth, UseFirstY ? mFirstPosY : p.y, p.z});
    }
}

void OverlapPage::Press(bool pressed, int touchId) {
    if (pressed) {
        mTouch = {touchId, {}};
        mPressed = true;
        return;
    }
    mPressed = false;
    if (mDragging) DragEnd();
}

// Once set, mDragging holds until DragEnd clears it, so turning to the vertical later in the same
// press does not cancel the settling on release.
void OverlapPage::CheckUpdate() {
    if (mPressed && !mDragging && std::abs(mTouch.totalDelta.x) >= std::abs(mTouch.totalDelta.y)) mDragging = true;
}

void OverlapPage::Drag(float dx) {
    if (!mTrans || cnt == 0) return;
    if (dx < 0)
        DragLeft(-dx);
    else
        DragRight(dx);
}

void OverlapPage::DragLeft(float m) {
    // The limit applies to the last card's right edge, so the pivot decides how much of its width
    // is added. With a limit of 200 and a left-pivoted card 100 wide at x 150, a step of 80 would
    // put the edge at 170; 30 is taken off, the cards move by 50 and the edge stops at 200.
    if (LimitInWidget) {
        Transform* last = Card(cnt - 1);
        auto* w = last->gameObject()->GetComponent<UIWidget>();
        float a = last->localPosition().x - m;
        if (w && mPivotType == PivotType::Center) a += static_cast<float>(w->width) / 2;
        if (w && mPivotType == PivotType::Left) a += static_cast<float>(w->width);
        const float limit = static_cast<float>(mMaxWidth);
        // A last card already inside the limit stops the drag instead of pushing the cards right.
        if (a < limit) m = std::max(0.0f, m - (limit - a));
    }
    // Each card stops at its stacked place. With MinDis 10, cards at 0, 100 and 200 dragged by 95
    // end at 0, 10 and 105.
    for (int i = 0; i < cnt; ++i) {
        Transform* c = Card(i);
        SetX(c, std::max(c->localPosition().x - m, mFirstPosX + static_cast<float>(i) * MinDis));
    }
}

void OverlapPage::DragRight(float m) {
    // Opens the stack from the last card, and an earlier card follows only once the gap behind it
    // exceeds sWidth. With cards at 0, 10 and 20 and sWidth 100, a step of 30 moves only the last,
    // to 50; with the last at 120, the same step takes it to 150 and pulls the middle one to 40.
    for (int i = cnt - 1; i >= 0; --i) {
        Transform* c = Card(i);
        const float a = c->localPosition().x + m;
        const float b = mFirstPosX + static_cast<float>(i) * sWidth;
        if (a > b) {
            SetX(c, b);
            if (i == 0) return;
            continue;
        }
        SetX(c, a);
        if (i == 0) return;
        if (a <= Card(i - 1)->localPosition().x + sWidth) return;
    }
}

void OverlapPage::DragEnd() {
    // Runs upwards so that the card before is already settled when the next is placed against it.
    for (int i = 0; i < cnt; ++i) {
        Transform* c = Card(i);
        const float x = c->localPosition().x;
        const float fi = static_cast<float>(i);
        // Exact comparison works because both drag directions clamp to these same expressions.
        // With MinDis 10 and sWidth 100, cards at 0, 10 and 60 settle at 0, 10 and 110.
        if (x != mFirstPosX + fi * MinDis && x != mFirstPosX + fi * sWidth)
            SetX(c, (i == 0 ? mFirstPosX : Card(i - 1)->localPosition().x) + sWidth);
    }
    mDragging = false;
}

void DragOverlapPage::Awake() { mOverlapPage = InParents<OverlapPage>(transform()->parent()); }

void DragOverlapPage::Update() {
    if (OverlapPage* p = mOverlapPage.Get()) p->CheckUpdate();
}

void DragOverlapPage::OnPress(bool pressed) {
    if (OverlapPage* p = mOverlapPage.Get()) p->Press(pressed, UICamera::currentTouchID);
}

void DragOverlapPage::OnDrag(Vector2 delta) {
    OverlapPage* p = mOverlapPage.Get();
    if (!p) return;
    p->mTouch.totalDelta = p->mTouch.totalDelta + delta;
    p->Drag(delta.x);
}

// --- SlidingTable ------------------------------------------------------------------------------

void SlidingTable::TakeChildren() {
    // The children are captured once, in their order at that moment; ones added later are not
    // picked up.
    if (taken_) return;
    taken_ = true;
    for (Transform* c : transform()->children()) mChildList.emplace_back(c);
}

void SlidingTable::SlidingClick(int cnt) {
    TakeChildren();
    const int n = static_cast<int>(mChildList.size());
    // cnt counts from 1 and nowCnt from 0, so the last test ignores a click on the child that is
    // already open. A cnt of 0 is accepted and shifts every child.
    if (cnt > n || cnt < 0 || cnt == nowCnt + 1) return;
    nowCnt = cnt - 1;
    nowTime = 0;
    TargetPosList.clear();
    // The wide gap comes after child number cnt. For four children, minDis 10, maxDis 50 and cnt
    // 2, the targets are 0, 10, 60 and 70.
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) * minDis;
        if (i >= cnt) a += maxDis - minDis;
        TargetPosList.push_back(Along(a));
    }
    needMove = true;
}

void SlidingTable::Update() {
    if (!needMove) return;
    nowTime += Time::deltaTime();
    const size_t n = std::min(mChildList.size(), TargetPosList.size());
    if (nowTime >= moveTime) {
        // Every child lands on its target, not only the one reached when the time ran out.
        for (size_t i = 0; i < n; ++i)
            if (Transform* t = mChildList[i].Get()) t->SetLocalPosition(TargetPosList[i]);
        nowTime = 0;
        // Cleared before the callback, so a SlidingClick made from inside it starts a new slide
        // that is not cancelled here.
        needMove = false;
        if (onSlidingEnd) onSlidingEnd();
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        Transform* t = mChildList[i].Get();
        if (!t) continue;
        const Vector3 p = t->localPosition(), target = TargetPosList[i];
        const bool differs = director == 0 ? p.x != target.x : p.y != target.y;
        // Halves the remaining distance each frame, so it never has to arrive exactly; the timeout
        // above does the final placing.
        if (differs) t->SetLocalPosition(Vector3::Lerp(p, target, 0.5f));
    }
}

void SlidingTable::ResetSliding() {
    TakeChildren();
    needMove = false;
    for (size_t i = 0; i < mChildList.size(); ++i) {
        Transform* t = mChildList[i].Get();
        if (!t) continue;
        const float fi = static_cast<float>(i);
        // The same layout as SlidingClick(1) would give, set at once: 0, 50, 60 and so on with the
        // default distances.
        t->SetLocalPosition(i == 0 ? Vector3{} : Along(fi * minDis + maxDis - minDis));
    }
    nowCnt = 0;
    if (onSlidingEnd) onSlidingEnd();
}

// --- DargFinishDepth ---------------------------------------------------------------------------

void DargFinishDepth::ResetHasFirst() {
    hasFirst = false;
    LastDep.clear();
}

void DargFinishDepth::RefreshChildren() {
    childList.clear();
    if (UIGrid* g = grid.Get())
        for (Transform* t : g->GetChildList()) childList.emplace_back(t);
}

void DargFinishDepth::Start() {
    UIScrollView* view = InParents<UIScrollView>(transform());
    if (!view) {
        Log::Warning("DargFinishDepth needs a UIScrollView on a parent object");
        return;
    }
    mScrollView = view;
    mCenterOnChild = InParents<UICenterOnChild>(transform());
    dragStartId_ = view->onDragStarted.Add([this] {
        RefreshChildren();
        needCheck = !childList.empty();
    });
    if (UICenterOnChild* c = mCenterOnChild.Get()) finishedId_ = c->finished.Add([this] { needCheck = false; });
    grid = gameObject()->GetComponent<UIGrid>();
    RefreshChildren();
}

void DargFinishDepth::OnDestroy() {
    if (UIScrollView* v = mScrollView.Get()) v->onDragStarted.Remove(dragStartId_);
    if (UICenterOnChild* c = mCenterOnChild.Get()) c->finished.Remove(finishedId_);
}

void DargFinishDepth::LateUpdate() {
    if (!mScrollView) return;
    // Tried every frame until the grid has children, so items filled in after Start still get
    // their depths.
    if (!hasFirst) {
        RefreshChildren();
        if (!childList.empty()) {
            ComputeDepths();
            hasFirst = true;
        }
    }
    if (needCheck) ComputeDepths();
}

void DargFinishDepth::ComputeDepths() {
    UIScrollView* view = mScrollView.Get();
    UIPanel* panel = view ? view->panel() : nullptr;
    if (!panel) return;
    auto corners = panel->worldCorners();
    const Vector3 centre = panel->transform()->InverseTransformPoint((corners[0] + corners[2]) * 0.5f);
    cc_x = centre.x;
    cc_y = centre.y;
    const UIScrollMovement movement = view->movement;
    for (size_t i = 0; i < childList.size(); ++i) {
        Transform* item = childList[i].Get();
        if (!item) continue;
        auto* w = item->gameObject()->GetComponent<UIWidget>();
        if (!w) continue;
        const Vector3 p = panel->transform()->InverseTransformPoint(item->position());
        if (movement == UIScrollMovement::Horizontal)
            w->depth = static_cast<int>(kCentreDepth - std::abs(p.x - cc_x));
        else if (movement == UIScrollMovement::Vertical)
            w->depth = static_cast<int>(kCentreDepth - std::abs(p.y - cc_y));
        // Skipped items keep their slot, so LastDep stays in step with childList.
        if (LastDep.size() <= i) LastDep.resize(i + 1, 0);
        // Inner widgets shift by the change alone, which keeps their offset to the item. An inner
        // depth of 2 becomes 322 when the item first gets 320, then 302 when the item drops to
        // 300.
        const int change = w->depth - LastDep[i];
        for (UIWidget* inner : item->gameObject()->GetComponentsInChildren<UIWidget>(true))
            if (inner != w) inner->depth += change;
        LastDep[i] = w->depth;
    }
}

}  // namespace quendra
