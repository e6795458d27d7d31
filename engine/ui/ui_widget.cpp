// Widget geometry and the list of active widgets.
#include "engine/ui/ui_widget.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui_panel.h"

namespace quendra {
namespace {
// Keeps the list of enabled widgets and derives a widget's rectangle from its size and pivot.
// OnEnable and OnDisable add and remove the widget and mark the panels dirty, while ActiveWidgets
// hands out a filtered, sorted copy. The world corners, the drawn rectangle and the hit test all
// start from localCorners, so they follow the same pivot and corner order.
std::vector<UIWidget*>& Registry() {
    static std::vector<UIWidget*> widgets;
    return widgets;
}
// Does nothing for a widget that is not listed, so it can be called repeatedly.
void Unlist(UIWidget* w) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), w), r.end());
}
}  // namespace

Vector2 PivotOffset(UIPivot pivot) {
    switch (pivot) {
        case UIPivot::TopLeft: return {0, 1};
        case UIPivot::Top: return {0.5f, 1};
        case UIPivot::TopRight: return {1, 1};
        case UIPivot::Left: return {0, 0.5f};
        case UIPivot::Center: return {0.5f, 0.5f};
        case UIPivot::Right: return {1, 0.5f};
        case UIPivot::BottomLeft: return {0, 0};
        case UIPivot::Bottom: return {0.5f, 0};
        case UIPivot::BottomRight: return {1, 0};
    }
    // Reached only by a value outside the enum, which is treated as the centre.
    return {0.5f, 0.5f};
}

// The list holds raw pointers, so a widget must leave it before its memory goes.
UIWidget::~UIWidget() { Unlist(this); }

// Negative sizes become 0, so (-5, 20) gives 0 by 20. Code that writes the public fields directly
// bypasses this.
void UIWidget::SetDimensions(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
}

float UIWidget::finalAlpha() const {
    UIPanel* p = panel();
    return color.a * (p ? p->finalAlpha() : 1.0f);
}

// Places the pivot at the local origin. A 100 by 40 widget with pivot Top has offset (0.5, 1), so
// x runs from -50 to 50 and y from -40 to 0.
std::array<Vector3, 4> UIWidget::localCorners() const {
    Vector2 po = pivotOffset();
    float x0 = -po.x * static_cast<float>(width), y0 = -po.y * static_cast<float>(height);
    float x1 = x0 + static_cast<float>(width), y1 = y0 + static_cast<float>(height);
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> UIWidget::worldCorners() const {
    auto c = localCorners();
    for (auto& v : c) v = transform()->TransformPoint(v);
    return c;
}

// Corners 0 and 2 are the opposite ends of the rectangle. A centred 100 by 100 widget with
// drawRegion (0, 0, 0.25, 1) yields (-50, -50, -25, 50).
Vector4 UIWidget::drawingDimensions() const {
    auto c = localCorners();
    float w = c[2].x - c[0].x, h = c[2].y - c[0].y;
    return {c[0].x + drawRegion.x * w, c[0].y + drawRegion.y * h, c[0].x + drawRegion.z * w,
            c[0].y + drawRegion.w * h};
}

// Tests in local space, where the rectangle is axis-aligned. The edges count as inside and local z
// is ignored.
bool UIWidget::ContainsWorldPoint(Vector3 world) const {
    Vector3 local = transform()->InverseTransformPoint(world);
    auto c = localCorners();
    return local.x >= c[0].x && local.x <= c[2].x && local.y >= c[0].y && local.y <= c[2].y;
}

std::vector<UIWidget*> UIWidget::ActiveWidgets() {
    std::vector<UIWidget*> out;
    for (UIWidget* w : Registry())
        if (w->isActiveAndEnabled() && !w->pendingDestroy()) out.push_back(w);
    // List order changes when a widget is disabled and enabled again, so sorting by instance ID
    // keeps the result stable.
    std::sort(out.begin(), out.end(),
              [](const UIWidget* a, const UIWidget* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

void UIWidget::OnEnable() {
    // Removing first keeps the widget from being listed twice.
    Unlist(this);
    Registry().push_back(this);
    UIPanel::SetDirty();
}

void UIWidget::OnDisable() {
    Unlist(this);
    UIPanel::SetDirty();
}

}  // namespace quendra
