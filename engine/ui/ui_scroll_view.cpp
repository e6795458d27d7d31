// Scrolling by drags.
#include "engine/ui/ui_scroll_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_panel.h"

namespace quendra {

UIPanel* UIScrollView::panel() const { return gameObject()->GetComponent<UIPanel>(); }

void UIScrollView::Drag(Vector2 delta) {
    Transform* t = transform();
    // Screen pixels into the units of the content's parent, so the content follows the pointer.
    Vector3 move{delta.x, delta.y, 0};
    if (UICamera* cam = UICamera::current()) {
        Vector2 now = UICamera::lastEventPosition;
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
    move.z = 0;
    t->SetLocalPosition(t->localPosition() + move);
    if (UIPanel* p = panel()) {
        p->clipOffset = p->clipOffset - Vector2{move.x, move.y};
        UIPanel::SetDirty();
    }
}

void UIDragScrollView::OnPress(bool pressed) {
    if (UIScrollView* s = scrollView.Get()) s->Press(pressed);
}

void UIDragScrollView::OnDrag(Vector2 delta) {
    if (UIScrollView* s = scrollView.Get()) s->Drag(delta);
}

}  // namespace quendra
