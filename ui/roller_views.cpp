// Roller and round scroll views, and pulling items out of a roller.
#include "ui/roller_views.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/pointer_input.h"
#include "engine/core/time.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_scroll_view.h"
#include "ui/in_parents.h"

namespace quendra {

// --- The wheels' common frame step -------------------------------------------------------------

Vector3 ScrollViewWheel::InPanel(const Frame& frame, Transform* item) {
    return frame.panel->transform()->InverseTransformPoint(item->position());
}

void ScrollViewWheel::LateUpdate() {
    // The frame that finds the view only stores it; placing starts with the next one. If there is
    // no view above, the component switches itself off, so the warning is not repeated every
    // frame.
    if (!mScrollView) {
        mScrollView = InParents<UIScrollView>(transform());
        if (!mScrollView) {
            Log::Warning(std::string(TypeName()) + " needs a UIScrollView on a parent object");
            SetEnabled(false);
        }
        return;
    }
    // Comes before any position is read, because a changed RoundRate moves this transform and the
    // items with it.
    BeforePlacing();
    UIScrollView* view = mScrollView.Get();
    Frame frame{view->panel(), 0, 0, false, {}};
    if (!frame.panel || transform()->childCount() == 0) return;
    const auto corners = frame.panel->worldCorners();
    const Vector3 centre = frame.panel->transform()->InverseTransformPoint((corners[0] + corners[2]) * 0.5f);
    frame.cx = centre.x;
    frame.cy = centre.y;
    // The grid flag also chooses the formula: ScrollViewRoller uses its circular arc only for a
    // horizontal view with a grid.
    if (auto* grid = gameObject()->GetComponent<UIGrid>()) {
        frame.grid = true;
        frame.items = grid->GetChildList();
    } else {
        frame.items = transform()->children();
    }
    Place(frame);
}

// --- ScrollViewRoller --------------------------------------------------------------------------

void ScrollViewRoller::ApplyRoundRate() {
    Vector3 p = transform()->localPosition();
    // Lowering the transform by the radius cancels the height Place gives the middle item. With a
    // radius of 500 and the panel's middle at 0, that item sits at 500 under a parent at -500, so
    // it ends up level with 0.
    transform()->SetLocalPosition({p.x, -RoundRate, 0});
    LastRoundRate = RoundRate;
}

void ScrollViewRoller::BeforePlacing() {
    if (RoundRate != LastRoundRate) ApplyRoundRate();
}

void ScrollViewRoller::Place(const Frame& f) {
    const UIScrollMovement movement = mScrollView->movement;
    const float r = RoundRate;
    if (movement == UIScrollMovement::Horizontal && f.grid) {
        for (Transform* item : f.items) {
            const Vector3 p = InPanel(f, item);
            const float k = std::abs(p.x - f.cx);
            // Outside the circle the root below would be of a negative number; such an item keeps
            // its last height, tilt and depth.
            if (k > r) continue;
            // Height on a circle of radius r: with r 500 and an item 300 from the middle, l is
            // 400, so Up places it at 400 when the middle is at 0.
            const float l = std::sqrt(r * r - k * k);
            const float y = State == ScrollViewRollerEnum::Up ? f.cy + l : State == ScrollViewRollerEnum::Bottom ? f.cy - l : 0;
            item->SetLocalPosition({item->localPosition().x, y, 0});
            if (auto* ri = item->gameObject()->GetComponent<ScrollViewRollerItem>())
                ri->ChangeDepth(static_cast<int>(r) - static_cast<int>(k));
            // Heights are measured from the panel's origin: the tilt follows the arc when the
            // window's middle is there.
            const float side = f.cx - p.x;
            // An item exactly in the middle stays upright, which also avoids dividing by 0. For Up
            // with r 500, an item 300 to the right at height 400 gives atan(-100 / 300), about
            // -18.4 degrees before AnglesRate, a clockwise lean.
            const float angle = side != 0 ? std::atan((y - r) / -side) : 0;
            item->SetLocalEulerAngles({0, 0, angle * AnglesRate * 180 / 3.14f});
        }
        return;
    }
    // The offset is divided by the rate: a rate of 0 would send the items to infinity.
    if (r == 0) return;
    // Without the arc, the items form a straight-sided wedge, and RoundRate acts as a divisor
    // instead of a radius. With Up, the middle at 0 and a rate of 2, an item 300 away sits at
    // -150, below the middle one; Bottom turns the wedge over.
    if (movement == UIScrollMovement::Horizontal) {
        for (Transform* item : f.items) {
            const float j = std::abs(InPanel(f, item).x - f.cx);
            const float y = State == ScrollViewRollerEnum::Up ? f.cy - j : State == ScrollViewRollerEnum::Bottom ? f.cy + j : 0;
            item->SetLocalPosition({item->localPosition().x, y / r, 0});
        }
    } else if (movement == UIScrollMovement::Vertical) {
        for (Transform* item : f.items) {
            const float j = std::abs(InPanel(f, item).y - f.cy);
            const float x = State == ScrollViewRollerEnum::Right ? f.cx - j : State == ScrollViewRollerEnum::Left ? f.cx + j : 0;
            item->SetLocalPosition({x / r, item->localPosition().y, 0});
        }
    }
}

// --- ScrollViewRound ---------------------------------------------------------------------------

void ScrollViewRound::Place(const Frame& f) {
    const UIScrollMovement movement = mScrollView->movement;
    if (movement != UIScrollMovement::Horizontal && movement != UIScrollMovement::Vertical) return;
    for (Transform* item : f.items) {
        const Vector3 p = InPanel(f, item);
        // Signed distance along the scrolling axis; only its size matters. An item 252 units away
        // is drawn at 0.8 of its size, one 630 away at half.
        const float d = movement == UIScrollMovement::Horizontal ? p.x - f.cx : p.y - f.cy;
        // Past 1260 units the scale would turn negative and the item would reappear mirrored.
        const float s = std::max(0.0f, 1 - 0.2f * std::abs(d) / 252);
        item->SetLocalScale({s, s, 1});
    }
}

// --- ScrollViewRollerItem ----------------------------------------------------------------------

void ScrollViewRollerItem::init(std::function<void(int)> func1, std::function<void(GameObject*)> func2, int _subX,
                                int _subY) {
    _changefunc = std::move(func1);
    _dragfunc = std::move(func2);
    subX = static_cast<float>(_subX);
    subY = static_cast<float>(_subY);
}

// Called by ScrollViewRoller::Place on every placing frame for items within the radius, so the
// callback should be cheap.
void ScrollViewRollerItem::ChangeDepth(int depth) {
    if (_changefunc) _changefunc(depth);
}

void ScrollViewRollerItem::Awake() {
    target = transform();
    mScrollView = InParents<UIScrollView>(transform()->parent());
}

void ScrollViewRollerItem::OnDestroy() {
    // Dropping the callbacks releases whatever they captured.
    _changefunc = nullptr;
    _dragfunc = nullptr;
}

bool ScrollViewRollerItem::Listening() const {
    const float scale = Time::timeScale();
    // A full pause, scale 0, still accepts input; other scales under 0.01 do not.
    if (scale < 0.01f && scale != 0) return false;
    return isActiveAndEnabled() && target;
}

void ScrollViewRollerItem::SetScrollViewEnabled(bool enabled) {
    // An item made before it was put into the list finds its view now.
    if (!mScrollView) mScrollView = InParents<UIScrollView>(transform()->parent());
    if (UIScrollView* v = mScrollView.Get()) v->SetEnabled(enabled);
}

void ScrollViewRollerItem::OnPress(bool pressed) {
    if (!Listening()) return;
    if (pressed) {
        // A second finger is ignored while the first is down, so mTouchID keeps naming the touch
        // that began the press.
        if (mPressed) return;
        mTouchID = UICamera::currentTouchID;
        // mPressed lasts until the release, mStarted only until OnDrag has decided the direction.
        mStarted = mPressed = true;
        lastPos = UICamera::lastEventPosition;
        return;
    }
    if (UICamera::currentTouchID != mTouchID) return;
    mStarted = mPressed = false;
    // Undoes the switch-off made by OnDrag when the item was pulled out.
    SetScrollViewEnabled(true);
}

void ScrollViewRollerItem::OnDrag(Vector2) {
    if (!Listening() || !mStarted || UICamera::currentTouchID != mTouchID) return;
    const Vector2 now = UICamera::lastEventPosition;
    // Measured from the press point, not from the last step. The row's direction is tested first
    // and wins if both thresholds are passed at once: with subX 30 and subY 20, a move of (35, 40)
    // scrolls, while (10, 25) pulls the item out.
    if (std::abs(now.x - lastPos.x) >= subX) {
        mStarted = false;  // a drag along the row: the scroll view keeps it
        return;
    }
    if (std::abs(now.y - lastPos.y) >= subY) {
        mStarted = false;
        // The view is stopped before the callback so that the list does not scroll along while the
        // item is being pulled.
        SetScrollViewEnabled(false);
        if (_dragfunc) _dragfunc(gameObject());
    }
}

// --- RollerItemInstance ------------------------------------------------------------------------

void RollerItemInstance::init(std::function<void()> func1, std::function<void()> func2, std::function<void()> func3) {
    m_DragStartfunc = std::move(func1);
    m_Dragingfunc = std::move(func2);
    m_DragEndfunc = std::move(func3);
}

void RollerItemInstance::Awake() {
    mTrans = transform();
    // A camera assigned beforehand is kept; otherwise the first one with the tag is taken, and
    // Update does nothing if none is found.
    if (mCamera) return;
    for (UICamera* c : UICamera::list())
        if (c->gameObject()->CompareTag("GuiCamera")) {
            mCamera = c;
            break;
        }
}

void RollerItemInstance::Update() {
    UICamera* cam = mCamera.Get();
    if (!cam || !gameObject()->activeInHierarchy()) return;
    // A held pointer starts the drag and falls through, so the item already follows the pointer in
    // the same frame.
    if (PointerInput::PrimaryHeld() && mState == RollerItemState::None) {
        if (m_DragStartfunc) m_DragStartfunc();
        mState = RollerItemState::HouseDragStart;
    } else if (mState != RollerItemState::HouseDragStart) {
        return;
    }
    if (PointerInput::PrimaryUp()) {
        // Back to None before the end callback, which therefore sees the drag as over. The release
        // frame neither moves the item nor calls m_Dragingfunc.
        mState = RollerItemState::None;
        if (m_DragEndfunc) m_DragEndfunc();
        return;
    }
    const Vector3 pointer = PointerInput::PrimaryPosition();
    // Moved before m_Dragingfunc is called, so the callback reads the new position.
    if (Transform* t = mTrans.Get()) t->SetPosition(cam->ScreenToWorldPoint({pointer.x, pointer.y}));
    if (m_Dragingfunc) m_Dragingfunc();
}

void RollerItemInstance::OnDestroy() {
    m_DragStartfunc = nullptr;
    m_Dragingfunc = nullptr;
    m_DragEndfunc = nullptr;
}

}  // namespace quendra
