// Frame clock.
#include "engine/core/time.h"

#include <chrono>

namespace quendra {
namespace {
// Advances static clock state shared by the program: BeginFrame adds each step raw to unscaled
// time and scaled to time_, while real time normally counts from this steady-clock instant.
const auto kStart = std::chrono::steady_clock::now();
}

double Time::realtimeSinceStartup() {
    if (frameClockRealtime_) return unscaledTime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

void Time::BeginFrame(double dt) {
    // Negative steps count as zero, so neither clock runs backwards.
    if (dt < 0) dt = 0;
    unscaledDeltaTime_ = static_cast<float>(dt);
    deltaTime_ = static_cast<float>(dt * timeScale_);
    unscaledTime_ += dt;
    time_ += dt * timeScale_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    time_ = unscaledTime_ = 0;
    frameCount_ = 0;
}

}  // namespace quendra
