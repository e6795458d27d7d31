// Frame clock: delta, unscaled delta, fixed delta, time scale, frame count, real time.
#pragma once

#include <cstdint>

namespace quendra {

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float v) { fixedDeltaTime_ = v > 0 ? v : fixedDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float v) { timeScale_ = v < 0 ? 0 : v; }
    static double time() { return time_; }                  // scaled seconds since start
    static double unscaledTime() { return unscaledTime_; }  // unscaled seconds since start
    static int64_t frameCount() { return frameCount_; }
    // Wall-clock seconds since the process started; a test clock can replace it.
    static double realtimeSinceStartup();
    // Tests: make real time follow the frames' unscaled time (deterministic).
    static void UseFrameClockForRealtime(bool on) { frameClockRealtime_ = on; }

    // Called by the world at the start of a frame.
    static void BeginFrame(double dt);
    static void Reset();

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline bool frameClockRealtime_ = false;
};

}  // namespace quendra
