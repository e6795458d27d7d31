// Code-driven tweens: a value animated towards an end over a duration, stepped once per frame (from
// the frame after it was made) by a hidden runner object that lives across scene loads. Start
// values are taken when a tween begins, after its delay. A tween made for an engine object dies
// silently with that object.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ease.h"

namespace quendra {

class Object;
class Transform;
class UIWidget;
class UIRect;

class Tween {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& SetIgnoreTimeScale(bool on) {
        ignoreTimeScale_ = on;
        return *this;
    }
    // Runs after every step has applied the value.
    Tween& OnUpdate(std::function<void()> fn) {
        onUpdate_ = std::move(fn);
        return *this;
    }
    // Runs once, after the last step (or a Kill that completes).
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    void ClearCallbacks() {
        onUpdate_ = nullptr;
        onComplete_ = nullptr;
    }
    // Stops the tween; with `complete` the end value is applied and the completion runs first.
    void Kill(bool complete = false);

    bool IsActive() const { return !dead_; }
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    Ease ease() const { return ease_; }

protected:
    Tween(Object* owner, float duration);
    // Takes the start values (first step after the delay).
    virtual void Begin() {}
    virtual void Apply(float eased) = 0;
    bool ownerAlive() const { return !hasOwner_ || static_cast<bool>(owner_); }

private:
    friend class Tweens;
    // False once the tween is over.
    bool Step(float scaledDt, float unscaledDt);
    void Finish();

    Ref<Object> owner_;
    bool hasOwner_ = false;
    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    Ease ease_;
    bool ignoreTimeScale_ = false;
    bool begun_ = false;
    bool dead_ = false;
    bool completed_ = false;
    int64_t madeInFrame_ = 0;
    std::function<void()> onUpdate_, onComplete_;
};

using TweenHandle = std::shared_ptr<Tween>;

class Tweens {
public:
    // The ease a new tween starts with.
    static inline Ease defaultEase = Ease::OutQuad;

    static TweenHandle MoveTo(Transform* t, Vector3 end, float duration);       // world position
    static TweenHandle LocalMoveTo(Transform* t, Vector3 end, float duration);  // local position
    static TweenHandle MoveXTo(Transform* t, float endX, float duration);       // world x only
    static TweenHandle ScaleTo(Transform* t, Vector3 end, float duration);      // local scale
    static TweenHandle WidgetColorTo(UIWidget* w, Color end, float duration);
    static TweenHandle AlphaTo(UIRect* r, float end, float duration);
    // Any colour or number reached through accessors (materials); `owner` bounds its life.
    static TweenHandle ColorTo(Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                               float duration);
    static TweenHandle FloatTo(Object* owner, std::function<float()> get, std::function<void(float)> set, float end,
                               float duration);
    // Shakes the local position around where it was: `vibrato` swings per second along
    // ±`strength`, each turned by up to `randomness` degrees, shrinking towards the end with
    // `fadeOut`, rounded to whole units with `snapping`; it ends exactly where it started.
    static TweenHandle ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                     float randomness = 90, bool snapping = false, bool fadeOut = true);

    // Stops every tween (or those made for `owner`); answers how many were stopped.
    static int KillAll(bool complete = false);
    static int Kill(Object* owner, bool complete = false);
    static int ActiveCount();

    // One step of every tween (the runner calls it in its per-frame update).
    static void StepAll();
    // Drops every tween without callbacks (the runner's destruction, tests).
    static void Clear();

private:
    static TweenHandle Add(TweenHandle t);
};

}  // namespace quendra
