// The players' frame pacing: real-clock frames at the target rate, or virtual frames back to back
// with --fast that wait on the hand-off while background work is all there is to do.
#pragma once

#include <chrono>

namespace quendra {

struct FrameBudget {
    long frames = -1;       // -1: no frame limit
    double seconds = 0;     // real seconds; 0: no time limit
};

class FrameLoop {
public:
    using Clock = std::chrono::steady_clock;
    // `dt` > 0 fixes every frame's delta; `fast` runs frames without waiting for the clock.
    FrameLoop(bool fast, double dt, FrameBudget budget);

    // True while the budget allows another frame.
    bool Allowed() const;
    // The delta for the next frame.
    double NextDelta();
    // After a frame: at normal speed sleeps until the next frame is due; with --fast waits on the
    // hand-off up to one frame step of real time, and only while background work is in flight.
    void EndFrame();

    long frame() const { return frame_; }
    double elapsedSeconds() const;

private:
    double Step() const;

    bool fast_;
    double dt_;
    FrameBudget budget_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
    long frame_ = 0;
};

}  // namespace quendra
