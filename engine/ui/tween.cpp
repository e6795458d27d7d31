// Code tweens and their runner.
#include "engine/ui/tween.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_widget.h"

namespace quendra {
namespace {

// Animates values over time from one shared list of tweens. Each factory wraps its target in a
// tween and passes it to Add, which makes sure a runner component exists and appends the tween.
// The runner's Update calls StepAll, which steps a copy of the list and then erases the tweens
// that have ended. A tween waits out its delay, calls Begin once to capture the starting state,
// then Apply with eased progress on each step until Finish or Kill ends it. Killing just marks a
// tween as dead, so it stays in the list until the next StepAll.
std::vector<TweenHandle>& Active() {
    static std::vector<TweenHandle> tweens;
    return tweens;
}

// Steps the tweens once per frame; made on demand, kept across scene loads.
class TweenRunner : public Component {
    QUENDRA_COMPONENT(TweenRunner)
public:
    void Update() override { Tweens::StepAll(); }
    // Without a runner nothing would step the list, so it is emptied along with it.
    void OnDestroy() override { Tweens::Clear(); }
};

Ref<TweenRunner>& Runner() {
    static Ref<TweenRunner> runner;
    return runner;
}

// Add calls this each time, so a runner that no longer tests as present is replaced when the next
// tween is made.
void EnsureRunner() {
    if (Runner()) return;
    GameObject* go = GameObject::Create("[Tweens]");
    World::Get().DontDestroyOnLoad(go);
    Runner() = go->AddComponent<TweenRunner>();
}

// Declared without a general body: ValueTween works for the value types specialised below, and
// another type needs its own Mix.
template <class V>
V Mix(V a, V b, float t);
template <>
Vector3 Mix(Vector3 a, Vector3 b, float t) {
    // The end points are returned as they are, so a finished tween lands exactly on its end value
    // with no rounding from the interpolation.
    return t == 1 ? b : (t == 0 ? a : Vector3::Lerp(a, b, t));
}
template <>
Color Mix(Color a, Color b, float t) {
    return t == 1 ? b : (t == 0 ? a : Color::Lerp(a, b, t));
}
template <>
float Mix(float a, float b, float t) {
    // Not clamped: progress of 1.1 from 0 to 10 gives 11.
    return t == 1 ? b : (t == 0 ? a : a + (b - a) * t);
}

// A value of type V reached through accessors.
template <class V>
class ValueTween : public Tween {
public:
    ValueTween(Object* owner, std::function<V()> get, std::function<void(V)> set, V end, float duration)
        : Tween(owner, duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    // Read when the delay has passed, not at creation, so the tween starts from whatever the value
    // is by then.
    void Begin() override { start_ = get_(); }
    void Apply(float eased) override { set_(Mix(start_, end_, eased)); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V start_{}, end_;
};

// Moves a transform through a list of offsets computed up front and ends at the position it began
// from. Offsets are relative to origin_, so the position is set outright on each step and errors
// do not add up.
class ShakeTween : public Tween {
public:
    ShakeTween(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
               bool fadeOut)
        : Tween(t, duration), target_(t) {
        // Goes up with each shake, so shakes differ from one another, yet the same order of
        // creation gives the same offsets in each run.
        static uint32_t seed = 1;
        std::minstd_rand rng(seed++);
        // Number of segments: vibrato 10 over 0.5 seconds gives 5. The minimum of 2 leaves at
        // least one real offset and keeps n - 1 from being zero in the division below.
        int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
        std::uniform_real_distribution<float> turn(-randomness, randomness);
        for (int k = 0; k < n - 1; ++k) {
            // Fades in equal steps: with n = 5 the factors are 1, 0.75, 0.5 and 0.25, with the
            // sign flipping each time.
            float amp = fadeOut ? static_cast<float>(n - 1 - k) / static_cast<float>(n - 1) : 1.0f;
            Vector3 v = strength * ((k % 2 == 0 ? 1.0f : -1.0f) * amp);
            if (randomness > 0) {
                float a = turn(rng) * 3.14159265f / 180.0f;
                // Turns the offset in the XY plane by a random angle of up to randomness degrees
                // either way; z is kept.
                v = {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
            }
            if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
            points_.push_back(v);
        }
        // The closing zero offset leads the last segment back to the origin.
        points_.push_back(Vector3::zero());
    }

protected:
    void Begin() override {
        if (Transform* t = target_.Get()) origin_ = t->localPosition();
    }
    void Apply(float eased) override {
        Transform* t = target_.Get();
        if (!t) return;
        if (eased >= 1) {
            t->SetLocalPosition(origin_);
            return;
        }
        float n = static_cast<float>(points_.size());
        // With 5 points and eased 0.5, 2.5 gives segment 2 and u = 0.5, halfway from points_[1] to
        // points_[2]. The upper bound guards against the product rounding up to n.
        size_t seg = std::min(points_.size() - 1, static_cast<size_t>(std::max(0.0f, eased * n)));
        float u = eased * n - static_cast<float>(seg);
        Vector3 from = seg == 0 ? Vector3::zero() : points_[seg - 1];
        t->SetLocalPosition(origin_ + Vector3::Lerp(from, points_[seg], u));
    }

private:
    Ref<Transform> target_;
    Vector3 origin_;
    std::vector<Vector3> points_;
};

}  // namespace

// hasOwner_ records whether an owner was given at all, which a null reference could not show
// later. The frame number lets Step skip the frame of creation.
Tween::Tween(Object* owner, float duration)
    : owner_(owner), hasOwner_(owner != nullptr), duration_(duration), ease_(Tweens::defaultEase),
      madeInFrame_(Time::frameCount()) {}

// With complete set and the owner alive, jumps to the end value and runs onComplete, but not
// onUpdate. Otherwise the value stays where it is and no callback runs. A second call does
// nothing.
void Tween::Kill(bool complete) {
    if (dead_) return;
    if (complete && ownerAlive()) {
        // A tween killed during its delay has no starting state yet. A shake needs it, since its
        // Apply(1) writes origin_.
        if (!begun_) {
            begun_ = true;
            Begin();
        }
        Apply(1);
        Finish();
        return;
    }
    dead_ = true;
    ClearCallbacks();
}

void Tween::Finish() {
    // Set before the callback runs, so a Kill on this tween from inside onComplete returns at
    // once.
    dead_ = true;
    completed_ = true;
    // An ended tween calls nothing again; script callbacks are let go here, not when the last
    // handle to the tween goes.
    auto fn = std::move(onComplete_);
    ClearCallbacks();
    if (fn) fn();
}

// Returns whether the tween is still active. The owner is tested before anything is applied, so a
// tween whose owner is gone ends without completing.
bool Tween::Step(float scaledDt, float unscaledDt) {
    if (dead_) return false;
    if (!ownerAlive()) {
        dead_ = true;
        ClearCallbacks();
        return false;
    }
    // Time that passed before the tween existed is not counted; it starts to move on the next
    // frame.
    if (Time::frameCount() == madeInFrame_) return true;
    elapsed_ += ignoreTimeScale_ ? unscaledDt : scaledDt;
    if (elapsed_ < delay_) return true;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    // Time beyond the delay counts towards progress: delay 0.5, duration 1 and elapsed 1.0 give
    // 0.5. A zero duration finishes on the first step after the delay.
    float t = duration_ > 0 ? (elapsed_ - delay_) / duration_ : 1.0f;
    bool done = t >= 1;
    // The last step bypasses the ease, so the end value is reached whatever curve is set.
    Apply(done ? 1.0f : EaseValue(ease_, t));
    if (onUpdate_) {
        // Called through a copy, because the callback may kill this tween, which clears onUpdate_
        // while it is still running.
        auto fn = onUpdate_;
        fn();
    }
    // The callback may already have ended the tween; finishing again would mark a killed tween as
    // completed.
    if (done && !dead_) Finish();
    return !dead_;
}

TweenHandle Tweens::Add(TweenHandle t) {
    EnsureRunner();
    Active().push_back(t);
    return t;
}

TweenHandle Tweens::MoveTo(Transform* t, Vector3 end, float duration) {
    // The accessors hold a Ref, not the raw pointer, and test it on each call. The other factories
    // for transforms, widgets and rects do the same.
    Ref<Transform> r(t);
    return Add(std::make_shared<ValueTween<Vector3>>(
        t, [r] { return r ? r->position() : Vector3{}; }, [r](Vector3 v) { if (r) r->SetPosition(v); }, end,
        duration));
}

TweenHandle Tweens::LocalMoveTo(Transform* t, Vector3 end, float duration) {
    Ref<Transform> r(t);
    return Add(std::make_shared<ValueTween<Vector3>>(
        t, [r] { return r ? r->localPosition() : Vector3{}; }, [r](Vector3 v) { if (r) r->SetLocalPosition(v); },
        end, duration));
}

TweenHandle Tweens::MoveXTo(Transform* t, float endX, float duration) {
    Ref<Transform> r(t);
    return Add(std::make_shared<ValueTween<float>>(
        t, [r] { return r ? r->position().x : 0.0f; },
        [r](float x) {
            if (!r) return;
            // Reads the position again on each step, so y and z changed by other code or tweens in
            // the meantime are kept.
            Vector3 p = r->position();
            r->SetPosition({x, p.y, p.z});
        },
        endX, duration));
}

TweenHandle Tweens::ScaleTo(Transform* t, Vector3 end, float duration) {
    Ref<Transform> r(t);
    return Add(std::make_shared<ValueTween<Vector3>>(
        t, [r] { return r ? r->localScale() : Vector3::one(); }, [r](Vector3 v) { if (r) r->SetLocalScale(v); },
        end, duration));
}

TweenHandle Tweens::WidgetColorTo(UIWidget* w, Color end, float duration) {
    Ref<UIWidget> r(w);
    return Add(std::make_shared<ValueTween<Color>>(
        w, [r] { return r ? r->color : Color{}; }, [r](Color c) { if (r) r->color = c; }, end, duration));
}

TweenHandle Tweens::AlphaTo(UIRect* rect, float end, float duration) {
    Ref<UIRect> r(rect);
    return Add(std::make_shared<ValueTween<float>>(
        rect, [r] { return r ? r->alpha() : 0.0f; }, [r](float a) { if (r) r->SetAlpha(a); }, end, duration));
}

TweenHandle Tweens::ColorTo(Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                            float duration) {
    return Add(std::make_shared<ValueTween<Color>>(owner, std::move(get), std::move(set), end, duration));
}

// Reaches any float through the caller's accessors. Without an owner, Kill(Object*) cannot find
// the tween, but its handle and KillAll can.
TweenHandle Tweens::FloatTo(Object* owner, std::function<float()> get, std::function<void(float)> set, float end,
                            float duration) {
    return Add(std::make_shared<ValueTween<float>>(owner, std::move(get), std::move(set), end, duration));
}

TweenHandle Tweens::ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                                  bool snapping, bool fadeOut) {
    return Add(std::make_shared<ShakeTween>(t, duration, strength, vibrato, randomness, snapping, fadeOut));
}

int Tweens::KillAll(bool complete) {
    // Completing a tween runs its callback, which may add tweens and reallocate the list, so a
    // copy is walked. Tweens added that way are not killed by this call.
    auto snapshot = Active();
    int n = 0;
    for (auto& t : snapshot)
        if (t->IsActive()) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int Tweens::Kill(Object* owner, bool complete) {
    if (!owner) return 0;
    auto snapshot = Active();
    int n = 0;
    for (auto& t : snapshot)
        if (t->IsActive() && t->hasOwner_ && t->owner_.Get() == owner) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int Tweens::ActiveCount() {
    int n = 0;
    // Counted one by one because tweens that have ended stay in the list until the next StepAll.
    for (auto& t : Active()) n += t->IsActive() ? 1 : 0;
    return n;
}

void Tweens::StepAll() {
    // Tweens made by callbacks during this step join the next one.
    auto snapshot = Active();
    for (auto& t : snapshot) t->Step(Time::deltaTime(), Time::unscaledDeltaTime());
    // Erasing waits until the steps are over and works on the live list, so tweens added by
    // callbacks are kept.
    std::erase_if(Active(), [](const TweenHandle& t) { return !t->IsActive(); });
}

// Drops the list's handles without calling Kill, so no end value is applied and no onComplete
// runs.
void Tweens::Clear() { Active().clear(); }

}  // namespace quendra
