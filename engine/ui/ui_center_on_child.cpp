// Centring a scroll view on a child.
#include "engine/ui/ui_center_on_child.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_scroll_view.h"

namespace quendra {
namespace {

// The window's centre in the space of the scroll view's object.
Vector3 WindowCentre(UIScrollView& view) {
    UIPanel* p = view.panel();
    // Without a panel the window centre is taken to be the origin of the view's object.
    if (!p) return {};
    auto c = p->worldCorners();
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre.
    return view.transform()->InverseTransformPoint((c[0] + c[2]) * 0.5f);
}

}  // namespace

UIScrollView* UICenterOnChild::scrollView() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<UIScrollView>()) return s;
    return nullptr;
}

void UICenterOnChild::Start() {
    if (UIScrollView* s = scrollView()) {
        // The view is remembered so that OnDestroy unsubscribes from this one, even if the object
        // has since moved under another view.
        subscribed_ = s;
        subscription_ = s->onDragFinished.Add([this] { Recenter(); });
    }
}

void UICenterOnChild::OnDestroy() {
    if (UIScrollView* s = subscribed_.Get()) s->onDragFinished.Remove(subscription_);
}

// When no child is active nothing moves and the finish callbacks do not run.
void UICenterOnChild::Recenter() {
    UIScrollView* view = scrollView();
    if (!view) return;
    const Vector3 centre = WindowCentre(*view);
    Transform* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (Transform* c : transform()->children()) {
        if (!c->gameObject()->activeSelf()) continue;
        Vector3 p = view->transform()->InverseTransformPoint(c->position());
        const float d = std::hypot(p.x - centre.x, p.y - centre.y);
        // The comparison is strict, so of two equally near children the earlier one wins.
        if (d < bestDist) {
            bestDist = d;
            best = c;
        }
    }
    if (best) CenterOn(best);
}

void UICenterOnChild::CenterOn(Transform* child) {
    UIScrollView* view = scrollView();
    if (!view || !child) return;
    const Vector3 centre = WindowCentre(*view);
    const Vector3 p = view->transform()->InverseTransformPoint(child->position());
    Vector3 d = centre - p;
    if (view->movement == UIScrollMovement::Horizontal) d.y = 0;
    if (view->movement == UIScrollMovement::Vertical) d.x = 0;
    // The view's own scale turns its space into its parent's.
    const Vector3 s = view->transform()->localScale();
    // With the centre at x 0, a child at x 150 and a view scale of 2, the offset is -150 and the
    // view moves by -300.
    view->MoveRelative({d.x * s.x, d.y * s.y, 0});
    // Stored before the callbacks so that they can read centeredObject(); the `finished` listeners
    // run ahead of onFinished.
    centered_ = child;
    finished.Execute();
    if (onFinished) onFinished();
}

}  // namespace quendra
