// The concrete tweeners.
#include "engine/ui/ui_tweens.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_widget.h"

namespace quendra {
namespace {
// The end values exactly at the ends, so a finished tween leaves no rounding behind.
// Curves that overshoot pass beyond the ends, so only the ends themselves are exact.
Vector3 Mix(Vector3 a, Vector3 b, float t) { return t == 1 ? b : (t == 0 ? a : Vector3::Lerp(a, b, t)); }
Color Mix(Color a, Color b, float t) { return t == 1 ? b : (t == 0 ? a : Color::Lerp(a, b, t)); }
// Extrapolates when an easing curve leaves 0..1: from 10 to 20, t 0.25 gives 12.5 and t 1.1 gives
// 21.
float Mix(float a, float b, float t) { return t == 1 ? b : (t == 0 ? a : a + (b - a) * t); }
}  // namespace

// Restarts the object's existing TweenPosition if it has one, so a call in mid-flight continues
// from wherever the object is now. Returns nullptr for a null `go`.
TweenPosition* TweenPosition::Begin(GameObject* go, float duration, Vector3 pos, bool worldSpace) {
    auto* t = UITweener::Begin<TweenPosition>(go, duration);
    if (!t) return nullptr;
    // Set before anything is sampled, because OnUpdate uses it to choose the space it writes;
    // `from` must be read in that same space.
    t->worldSpace = worldSpace;
    t->from = worldSpace ? go->transform()->position() : go->transform()->localPosition();
    t->to = pos;
    // With no time to animate, the end value is applied at once instead of on a later Update, and
    // the component that the base Begin enabled is switched off again.
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

void TweenPosition::OnUpdate(float eased, bool) {
    Vector3 p = Mix(from, to, eased);
    if (worldSpace)
        transform()->SetPosition(p);
    else
        transform()->SetLocalPosition(p);
}

TweenScale* TweenScale::Begin(GameObject* go, float duration, Vector3 scale) {
    auto* t = UITweener::Begin<TweenScale>(go, duration);
    if (!t) return nullptr;
    t->from = go->transform()->localScale();
    t->to = scale;
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

void TweenScale::OnUpdate(float eased, bool) { transform()->SetLocalScale(Mix(from, to, eased)); }

TweenColor* TweenColor::Begin(GameObject* go, float duration, Color color) {
    auto* t = UITweener::Begin<TweenColor>(go, duration);
    if (!t) return nullptr;
    // Without a widget `from` keeps its earlier value, white on a new component, and OnUpdate then
    // has nothing to write to.
    if (auto* w = go->GetComponent<UIWidget>()) t->from = w->color;
    t->to = color;
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

// Looks the widget up on each update, so no pointer to it is held between frames. The whole colour
// is written, alpha included, so a TweenAlpha running on the same widget competes for that
// channel.
void TweenColor::OnUpdate(float eased, bool) {
    if (auto* w = gameObject()->GetComponent<UIWidget>()) w->color = Mix(from, to, eased);
}

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha) {
    auto* t = UITweener::Begin<TweenAlpha>(go, duration);
    if (!t) return nullptr;
    // Reads through UIRect, so the same tween serves any rect type; for a plain widget this is
    // `color.a`.
    if (auto* r = go->GetComponent<UIRect>()) t->from = r->alpha();
    t->to = alpha;
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}

void TweenAlpha::OnUpdate(float eased, bool) {
    if (auto* r = gameObject()->GetComponent<UIRect>()) r->SetAlpha(Mix(from, to, eased));
}

}  // namespace quendra
