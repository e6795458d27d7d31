// Slider value, visuals and pointer input.
#include "engine/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_sprite.h"

namespace quendra {
namespace {
// Keeps a slider's value and its visuals in step and reports changes. Pointer input becomes a
// fraction of the track and goes through SetValue, which clamps, snaps, stores, redraws through
// ForceUpdate and then runs the callbacks. The slider being reported is held in one shared
// reference for the length of those callbacks.
Ref<UISlider>& Current() {
    static Ref<UISlider> current;
    return current;
}
bool Reversed(UISliderDirection d) {
    return d == UISliderDirection::RightToLeft || d == UISliderDirection::TopToBottom;
}
bool Vertical(UISliderDirection d) {
    return d == UISliderDirection::BottomToTop || d == UISliderDirection::TopToBottom;
}
}  // namespace

UISlider* UISlider::current() { return Current().Get(); }

void UISlider::SetValue(float v) {
    // NaN is replaced first because clamp would let it through.
    v = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    // Five steps lie 0.25 apart: 0.6 * 4 = 2.4 rounds to 2, giving 0.5.
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    // Compared after snapping, so small drags within one step run no callbacks, and a handler that
    // sets the same value again does not recurse.
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
    // A callback may set another slider; restoring the previous reference makes current() right
    // again for the callbacks still to run.
    Ref<UISlider> previous = Current();
    Current() = this;
    onChange.Execute();
    Current() = previous;
}

void UISlider::ForceUpdate() {
    UIWidget* fg = foregroundWidget.Get();
    if (fg) {
        auto* sprite = dynamic_cast<UISprite*>(fg);
        if (sprite && sprite->type == UISpriteType::Filled) {
            sprite->fillAmount = value_;
            sprite->fillDirection = Vertical(fillDirection) ? UIFillDirection::Vertical : UIFillDirection::Horizontal;
            sprite->invert = Reversed(fillDirection);
            // A region cut while the sprite was not yet filled (fields are set one by one) would
            // hide the fill for good.
            sprite->drawRegion = {0, 0, 1, 1};
        } else {
            float v = value_;
            switch (fillDirection) {
                case UISliderDirection::LeftToRight: fg->drawRegion = {0, 0, v, 1}; break;
                // The region is cut from the side where the fill begins: a value of 0.3 draws x
                // from 0.7 to 1.
                case UISliderDirection::RightToLeft: fg->drawRegion = {1 - v, 0, 1, 1}; break;
                case UISliderDirection::BottomToTop: fg->drawRegion = {0, 0, 1, v}; break;
                case UISliderDirection::TopToBottom: fg->drawRegion = {0, 1 - v, 1, 1}; break;
            }
        }
    }
    UIWidget* track = fg ? fg : backgroundWidget.Get();
    if (GameObject* t = thumb.Get(); t && track) {
        auto c = track->localCorners();
        // Reversed directions mirror the thumb: a value of 0.25 puts it at 0.75 of the track.
        float f = Reversed(fillDirection) ? 1 - value_ : value_;
        Vector3 local = Vertical(fillDirection)
                            ? Vector3{(c[0].x + c[2].x) / 2, c[0].y + (c[2].y - c[0].y) * f, 0}
                            : Vector3{c[0].x + (c[2].x - c[0].x) * f, (c[0].y + c[2].y) / 2, 0};
        t->transform()->SetPosition(track->transform()->TransformPoint(local));
    }
}

// Shows the starting value without running the change callbacks.
void UISlider::Awake() { ForceUpdate(); }

void UISlider::OnPress(bool pressed) {
    if (pressed) SetFromPointer();
}

void UISlider::OnDrag(Vector2) { SetFromPointer(); }

void UISlider::SetFromPointer() {
    UICamera* cam = UICamera::current();
    UIWidget* track = backgroundWidget.Get() ? backgroundWidget.Get() : foregroundWidget.Get();
    if (!cam || !track) return;
    Vector3 local = track->transform()->InverseTransformPoint(cam->ScreenToWorldPoint(UICamera::lastEventPosition));
    auto c = track->localCorners();
    // On a track from -100 to 100, local x 50 gives 0.75, or 0.25 when reversed. A track without
    // extent yields 0 instead of dividing by zero, and positions beyond the ends are clamped by
    // SetValue.
    float f = Vertical(fillDirection) ? (c[2].y > c[0].y ? (local.y - c[0].y) / (c[2].y - c[0].y) : 0)
                                      : (c[2].x > c[0].x ? (local.x - c[0].x) / (c[2].x - c[0].x) : 0);
    SetValue(Reversed(fillDirection) ? 1 - f : f);
}

}  // namespace quendra
