// UIWidget: a rectangle of the interface with a pivot, a depth inside its panel and a colour.
// Sizes and positions are in UI units of the root; y grows upwards.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace quendra {

// The nine pivots, numbered as the toolkit numbers them (0 top-left … 8 bottom-right).
enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Fractions (0..1) of the width and height where the pivot sits, from the bottom-left corner.
Vector2 PivotOffset(UIPivot pivot);

class UIWidget : public UIRect {
    QUENDRA_COMPONENT(UIWidget)
public:
    int width = 100;
    int height = 100;
    UIPivot pivot = UIPivot::Center;
    int depth = 0;
    Color color = Color::white();
    // Part of the rectangle that is drawn, as fractions (x0, y0, x1, y1); progress bars shrink it.
    Vector4 drawRegion{0, 0, 1, 1};
    // Receives pointer events over its rectangle.
    bool collider = false;

    ~UIWidget() override;

    void SetDimensions(int w, int h);
    Vector2 pivotOffset() const { return PivotOffset(pivot); }

    float alpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }
    // Own alpha times the alpha of the panels above.
    float finalAlpha() const override;

    // The panel this widget is drawn by (nearest above, this object included).
    UIPanel* panel() const { return FindPanelAbove(true); }

    // Corners in the object's local space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const;
    // Drawn rectangle (x0, y0, x1, y1) in local space after the draw region.
    virtual Vector4 drawingDimensions() const;
    // Whether a world point lies on the rectangle (rotation and scale of the object respected).
    bool ContainsWorldPoint(Vector3 world) const;

    // What the widget is drawn with; widgets with the same key batch into one draw call. Empty when
    // there is nothing to draw.
    virtual std::string materialKey() const { return {}; }
    // Sets the size to the natural size of what is drawn (sprite rectangle, printed text).
    virtual void MakePixelPerfect() {}

    // Enabled widgets on active objects, oldest first.
    static std::vector<UIWidget*> ActiveWidgets();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace quendra
