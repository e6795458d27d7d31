// The eased actions, the curves, the Bézier move and the clip-region action.
#include "actions/a_curve.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/ease.h"
#include "engine/ui/ui_panel.h"

namespace quendra::ActionManager {
namespace {
// In single precision, as the curves were tuned with.
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// The float functions of the engine's maths library: double precision, rounded once.
float Pow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }

}  // namespace

// Computes one eased value without state. `a` is the share of the time gone, and `e` is `a`
// measured back from the end, -1 to 0, for the ease-out forms. Quadratic with b 10, c 20, t 1 and
// d 4 has a = 0.25: easing in gives 20 * 0.0625 + 10 = 11.25, easing out gives 18.75.
float ACurve::Calc(AccelerationMoveType type, bool easeIn, float t, float d, float b, float c) {
    // Returning early also keeps 0 / 0 out of the work below: t / d when both are 0, and c / c in
    // Elastic.
    if (c == 0) return b;
    const float a = t / d;
    const float e = a - 1;
    switch (type) {
        case AccelerationMoveType::Quadratic:
            return easeIn ? c * a * a + b : -c * a * (a - 2) + b;
        case AccelerationMoveType::Cubic:
            return easeIn ? c * a * a * a + b : c * (e * e * e + 1) + b;
        case AccelerationMoveType::Quartic:
            return easeIn ? c * a * a * a * a + b : -c * (e * e * e * e - 1) + b;
        case AccelerationMoveType::Quintic:
            return easeIn ? c * a * a * a * a * a + b : c * (e * e * e * e * e + 1) + b;
        case AccelerationMoveType::Sinusoidal:
            return easeIn ? c - c * Cos(a * kHalfPi) + b : c * Sin(a * kHalfPi) + b;
        case AccelerationMoveType::Exponential:
            // 2 to the power -10 is about 0.001, not 0, so the start is pinned to b here, and the
            // end to b + c in the ease-out form.
            if (easeIn) return t == 0 ? b : c * Pow(2, 10 * e) + b;
            return t == d ? b + c : c * (1 - Pow(2, -10 * t / d)) + b;
        case AccelerationMoveType::Circular:
            // The ease-in root turns to NaN once t passes d; the actions ask for a curve only
            // while time is left.
            return easeIn ? -c * (Sqrt(1 - a * a) - 1) + b : c * Sqrt(1 - e * e) + b;
        case AccelerationMoveType::Elastic: {
            // p is the length of one swing and s its phase shift. Asin(1) is a quarter turn, so
            // both branches of s come to p / 4: with d = 1, p is 0.3 and s is 0.075.
            const float p = 0.3f * d;
            // The amplitude is the change itself: below |c| only when c is negative.
            const float s = c < std::fabs(c) ? p / 4 : p / kTwoPi * Asin(c / c);
            if (easeIn) return b - c * Pow(2, 10 * e) * Sin((e * d - s) * kTwoPi / p);
            if (t == 0) return b;
            // Pinned because the swing has not died out by then: 2^-10 times a sine of 0.5 leaves
            // about 0.0005 of c.
            if (a == 1) return b + c;
            return c * Pow(2, -10 * a) * Sin((a * d - s) * kTwoPi / p) + c + b;
        }
        case AccelerationMoveType::Back:
            // The bracket is negative until a passes about 0.63, so easing in first backs away
            // from the target: at a = 0.5 it gives b - 0.088 * c. Easing out mirrors this and runs
            // past the target, to b + 1.088 * c at half time.
            return easeIn ? c * a * a * (2.70158f * a - 1.70158f) + b
                          : c * (e * e * (2.70158f * e + 1.70158f) + 1) + b;
        case AccelerationMoveType::Bounce:
            return easeIn ? c - c * BounceOut((d - t) / d) + b : c * BounceOut(a) + b;
        // A direct call with None and a non-zero c gets 0, not b; OnUpdate sends such actions to
        // NormalCalc instead.
        case AccelerationMoveType::None:
            break;
    }
    return 0;
}

// The time is taken off before the branch, so the last step lands in NormalFinish, not on a curve
// past its end: 0.1 seconds stepped by 0.04 leaves 0.06, then 0.02, then finishes. After Stop the
// next step jumps to the end value. An override of NormalFinish has to set isFinish, or it runs
// again on each step.
void ACurve::OnUpdate(float dt) {
    if (isFinish) return;
    duration -= dt;
    if (duration <= 0)
        NormalFinish();
    else if (type != AccelerationMoveType::None)
        CurveCalc();
    else
        NormalCalc();
}

// `cur` keeps the total while `duration` runs down, so cur - duration is the time gone. Nothing is
// written to the transform here.
void AVectorCurve::Set(Transform* t, Vector3 f, Vector3 tt, float d, AccelerationMoveType ty, bool easeIn) {
    trans = t;
    from = f;
    to = tt;
    duration = cur = d;
    type = ty;
    EaseIn = easeIn;
    isFinish = false;
}

// A transform whose object is gone ends the action untouched.
void AVectorCurve::NormalFinish() {
    isFinish = true;
    if (Transform* t = trans.Get()) Write(*t, to);
}

void AVectorCurve::NormalCalc() {
    Transform* t = trans.Get();
    if (!t) {
        isFinish = true;
        return;
    }
    // With dt not negative, a zero-length action finishes on its first step, so `cur` is above 0
    // here. With 2 seconds in all and 0.5 left, the share is 0.75.
    Write(*t, LerpClamped(from, to, (cur - duration) / cur));
}

void AVectorCurve::CurveCalc() {
    Transform* t = trans.Get();
    if (!t) {
        isFinish = true;
        return;
    }
    const float elapsed = cur - duration;
    Write(*t, {Calc(elapsed, cur, from.x, to.x - from.x), Calc(elapsed, cur, from.y, to.y - from.y),
               Calc(elapsed, cur, from.z, to.z - from.z)});
}

namespace {
// Every eased action is made the same way: default-constructed, then initialised.
template <class A, class... Args>
std::shared_ptr<A> Made(Args... args) {
    auto a = std::make_shared<A>();
    a->init(args...);
    return a;
}
}  // namespace

std::shared_ptr<MoveTo> MoveTo::Create(Transform* trans, Vector3 from, Vector3 to, float duration,
                                       AccelerationMoveType type, bool easeIn) {
    return Made<MoveTo>(trans, from, to, duration, type, easeIn);
}
void MoveTo::init(Transform* t, Vector3 from, Vector3 to, float d, AccelerationMoveType type, bool easeIn) {
    Set(t, from, to, d, type, easeIn);
}

std::shared_ptr<ScaleTo> ScaleTo::Create(Transform* trans, Vector3 from, Vector3 to, float duration,
                                         AccelerationMoveType type, bool easeIn) {
    return Made<ScaleTo>(trans, from, to, duration, type, easeIn);
}
void ScaleTo::init(Transform* t, Vector3 from, Vector3 to, float d, AccelerationMoveType type, bool easeIn) {
    Set(t, from, to, d, type, easeIn);
    // Written at creation, not at the first step: a ScaleTo built for a later place in a sequence
    // changes the scale as soon as it is made.
    if (t) t->SetLocalScale(from);
}

std::shared_ptr<RotateTo> RotateTo::Create(Transform* trans, Vector3 from, Vector3 to, float duration,
                                           AccelerationMoveType type, bool easeIn) {
    return Made<RotateTo>(trans, from, to, duration, type, easeIn);
}
void RotateTo::init(Transform* t, Vector3 from, Vector3 to, float d, AccelerationMoveType type, bool easeIn) {
    Set(t, from, to, d, type, easeIn);
    if (t) t->SetLocalEulerAngles(from);
}

std::shared_ptr<AlphaTo> AlphaTo::Create(UIRect* uirect, float from, float to, float duration,
                                         AccelerationMoveType type, bool easeIn) {
    return Made<AlphaTo>(uirect, from, to, duration, type, easeIn);
}

void AlphaTo::init(UIRect* r, float f, float t, float d, AccelerationMoveType ty, bool easeIn) {
    trans = r ? r->transform() : nullptr;
    uirect = r;
    from = f;
    to = t;
    duration = cur = d;
    type = ty;
    EaseIn = easeIn;
    isFinish = false;
    if (r) r->SetAlpha(from);
}

void AlphaTo::NormalFinish() {
    isFinish = true;
    if (UIRect* r = uirect.Get()) r->SetAlpha(to);
}

void AlphaTo::NormalCalc() {
    UIRect* r = uirect.Get();
    if (!r) {
        isFinish = true;
        return;
    }
    r->SetAlpha(from + (to - from) * ((cur - duration) / cur));
}

void AlphaTo::CurveCalc() {
    UIRect* r = uirect.Get();
    if (!r) {
        isFinish = true;
        return;
    }
    // The eased value is not clamped: fading from 0 to 1 with Back easing out passes about 1.09 to
    // SetAlpha at half time.
    r->SetAlpha(Calc(cur - duration, cur, from, to - from));
}

std::shared_ptr<ABezierMoveTo> ABezierMoveTo::Create(Transform* trans, Vector3 from, Vector3 p, Vector3 to,
                                                     float duration) {
    auto a = std::make_shared<ABezierMoveTo>();
    a->init(trans, from, p, to, duration);
    return a;
}

void ABezierMoveTo::init(Transform* t, Vector3 f, Vector3 control, Vector3 end, float d) {
    trans = t;
    from = f;
    p = control;
    to = end;
    duration = cur = d;
    isFinish = false;
}

void ABezierMoveTo::OnUpdate(float dt) {
    if (isFinish) return;
    // Looked up before the countdown, so the action ends on the first step after its object is
    // gone, whatever time is left.
    Transform* t = trans.Get();
    if (!t) {
        isFinish = true;
        return;
    }
    duration -= dt;
    if (duration <= 0) {
        t->SetLocalPosition(to);
        isFinish = true;
        return;
    }
    const float k = (cur - duration) / cur;
    const float u = 1 - k;
    // The three weights add up to 1. At half time they are 0.25, 0.5 and 0.25, so the path bends
    // towards p without in general passing through it.
    t->SetLocalPosition(from * (u * u) + p * (2 * u * k) + to * (k * k));
}

namespace {
UIPanel* PanelOn(Transform* t) { return t ? t->gameObject()->GetComponent<UIPanel>() : nullptr; }
}  // namespace

std::shared_ptr<PanelClipping> PanelClipping::Create(Transform* trans, Vector4 from, Vector4 to, float duration) {
    auto a = std::make_shared<PanelClipping>();
    a->init(trans, from, to, duration);
    return a;
}

void PanelClipping::init(Transform* t, Vector4 f, Vector4 end, float d) {
    trans = t;
    from = f;
    to = end;
    duration = cur = d;
    isFinish = false;
    if (UIPanel* panel = PanelOn(t)) panel->baseClipRegion = from;
}

void PanelClipping::OnUpdate(float dt) {
    if (isFinish) return;
    Transform* t = trans.Get();
    if (!t) {
        isFinish = true;
        return;
    }
    duration -= dt;
    // Without a panel on the object the countdown still runs; there is nothing to write.
    UIPanel* panel = PanelOn(t);
    if (duration <= 0) {
        if (panel) panel->baseClipRegion = to;
        isFinish = true;
        return;
    }
    // This has to stay below the finishing branch: returning earlier would leave an action without
    // a panel unfinished, and a sequence would wait on it for good.
    if (!panel) return;
    const float k = Clamp01((cur - duration) / cur);
    panel->baseClipRegion = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k,
                             from.z + (to.z - from.z) * k, from.w + (to.w - from.w) * k};
}

}  // namespace quendra::ActionManager
