// Tweener timing.
#include "engine/ui/ui_tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace quendra {
namespace {
// Advances a progress factor between 0 and 1 on each update and passes its eased value to
// OnUpdate. Play sets the direction and enables the component; a Once tween disables itself at its
// end and then runs onFinished, with current() naming it meanwhile.
Ref<UITweener>& Current() {
    static Ref<UITweener> current;
    return current;
}
}  // namespace

UITweener* UITweener::current() { return Current().Get(); }

// The factor is kept, so reversing at 0.6 runs back from 0.6.
void UITweener::Play(bool forward) {
    forward_ = forward;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    started_ = false;
    factor_ = forward_ ? 0.0f : 1.0f;
    Sample(factor_, false);
}

void UITweener::Sample(float factor, bool isFinished) {
    factor = std::clamp(factor, 0.0f, 1.0f);
    OnUpdate(EaseValue(method, factor), isFinished);
}

void UITweener::Update() {
    float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    double now = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    if (!started_) {
        started_ = true;
        startTime_ = now + delay;
        // A play that starts at an end of the range starts over from the other one.
        if (style == UITweenStyle::Once && (forward_ ? factor_ >= 1 : factor_ <= 0)) factor_ = forward_ ? 0.0f : 1.0f;
    }
    if (now < startTime_) return;
    // Without a positive duration, one update covers the whole range.
    float step = duration > 0 ? dt / duration : 1.0f;
    factor_ += forward_ ? step : -step;

    if (style == UITweenStyle::Loop) {
        if (factor_ > 1) factor_ -= std::floor(factor_);
        // Subtracting the floor wraps both ways: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        if (factor_ < 0) factor_ -= std::floor(factor_);
    } else if (style == UITweenStyle::PingPong) {
        if (factor_ > 1) {
            // Overshoot is reflected, so 1.1 becomes 0.9 on the way back.
            factor_ = 2 - factor_;
            forward_ = false;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            forward_ = true;
        }
        factor_ = std::clamp(factor_, 0.0f, 1.0f);
    }

    bool done = style == UITweenStyle::Once && (forward_ ? factor_ >= 1 : factor_ <= 0);
    if (!done) {
        Sample(factor_, false);
        return;
    }
    factor_ = factor_ >= 1 ? 1.0f : 0.0f;
    Sample(factor_, true);
    // Disabled before the callbacks, so one that calls Play again leaves the tween running.
    SetEnabled(false);
    Ref<UITweener> previous = Current();
    Current() = this;
    onFinished.Execute();
    Current() = previous;
}

}  // namespace quendra
