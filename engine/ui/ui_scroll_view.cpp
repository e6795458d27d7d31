// Scrolling by drags.
#include "engine/ui/ui_scroll_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_panel.h"

namespace quendra {

// Turns pointer drags into movement of the content behind a fixed window. A press resets the drag
// state, each drag step is converted from screen pixels to the parent's units and limited to the
// allowed axes, and MoveRelative applies it to the position and the panel's clip offset together.
// ResetPosition reaches the same move from the measured content bounds instead of a pointer.
// UIDragScrollView only forwards its events to the view it refers to.
UIPanel* UIScrollView::panel() const { return gameObject()->GetComponent<UIPanel>(); }

void UIScrollView::Press(bool pressed) {
    // The flags are updated before the callbacks run, so a handler already sees isDragging() as
    // false. A release without any drag reports nothing.
    const bool ended = !pressed && dragged_;
    pressed_ = pressed;
    dragged_ = false;
    if (ended) onDragFinished.Execute();
}

void UIScrollView::Drag(Vector2 delta) {
    if (!dragged_) {
        dragged_ = true;
        onDragStarted.Execute();
    }
    Transform* t = transform();
    // Screen pixels into the units of the content's parent, so the content follows the pointer.
    Vector3 move{delta.x, delta.y, 0};
    if (UICamera* cam = UICamera::current()) {
        Vector2 now = UICamera::lastEventPosition;
        // Converting the previous and current pointer positions and subtracting cancels the
        // camera's and parent's offsets, leaving a pure movement. Without a camera the pixel delta
        // is used unchanged.
        Vector3 a = cam->ScreenToWorldPoint(now - delta);
        Vector3 b = cam->ScreenToWorldPoint(now);
        if (Transform* p = t->parent()) {
            a = p->InverseTransformPoint(a);
            b = p->InverseTransformPoint(b);
        }
        move = b - a;
    }
    if (movement == UIScrollMovement::Horizontal) move.y = 0;
    if (movement == UIScrollMovement::Vertical) move.x = 0;
    if (movement == UIScrollMovement::Custom) move = {move.x * customMovement.x, move.y * customMovement.y, 0};
    move.z = 0;
    MoveRelative(move);
}

void UIScrollView::MoveRelative(Vector3 relative) {
    relative.z = 0;
    Transform* t = transform();
    t->SetLocalPosition(t->localPosition() + relative);
    if (UIPanel* p = panel()) {
        p->clipOffset = p->clipOffset - Vector2{relative.x, relative.y};
        UIPanel::SetDirty();
    }
}

bool UIScrollView::ContentBounds(Vector3& min, Vector3& max) const {
    bool any = false;
    for (UIWidget* w : gameObject()->GetComponentsInChildren<UIWidget>()) {
        if (!w->enabled()) continue;
        for (Vector3 c : w->worldCorners()) {
            Vector3 l = transform()->InverseTransformPoint(c);
            // The first corner seeds both ends, so the box does not wrongly include the origin.
            // Without widgets min and max stay untouched, so callers must check the result.
            if (!any) {
                min = max = l;
                any = true;
            }
            min = {std::min(min.x, l.x), std::min(min.y, l.y), 0};
            max = {std::max(max.x, l.x), std::max(max.y, l.y), 0};
        }
    }
    return any;
}

void UIScrollView::ResetPosition() {
    UIPanel* p = panel();
    Vector3 min, max;
    if (!p || !ContentBounds(min, max)) return;
    Vector2 pv = PivotOffset(contentPivot);
    auto c = p->localCorners();
    // The window moves by -d in the panel's space when the content moves by d.
    Vector3 d{c[0].x + pv.x * (c[2].x - c[0].x) - (min.x + pv.x * (max.x - min.x)),
              c[0].y + pv.y * (c[2].y - c[0].y) - (min.y + pv.y * (max.y - min.y)), 0};
    if (movement == UIScrollMovement::Horizontal) d.y = 0;
    if (movement == UIScrollMovement::Vertical) d.x = 0;
    // The qualified call bypasses overrides, so a subclass does not hear this alignment as a
    // scroll.
    UIScrollView::MoveRelative(d);
}

void UIDragScrollView::OnPress(bool pressed) {
    // Not gated on the view being enabled, so a release still ends the drag of a view turned off
    // midway.
    if (UIScrollView* s = scrollView.Get()) s->Press(pressed);
}

void UIDragScrollView::OnDrag(Vector2 delta) {
    // A disabled scroll view does not scroll (a component that took the gesture turns it off).
    if (UIScrollView* s = scrollView.Get(); s && s->isActiveAndEnabled()) s->Drag(delta);
}

}  // namespace quendra
