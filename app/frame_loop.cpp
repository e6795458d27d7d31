// Frame pacing for the player and the script tool.
#include "app/frame_loop.h"

#include <algorithm>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/hand_off.h"

namespace quendra {
namespace {
FrameLoop::Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<FrameLoop::Clock::duration>(std::chrono::duration<double>(s));
}
}  // namespace

FrameLoop::FrameLoop(bool fast, double dt, FrameBudget budget) : fast_(fast), dt_(dt), budget_(budget) {}

double FrameLoop::Step() const {
    const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    return dt_ > 0 ? dt_ : 1.0 / fps;
}

bool FrameLoop::Allowed() const {
    if (budget_.frames >= 0 && frame_ >= budget_.frames) return false;
    if (budget_.seconds > 0 && elapsedSeconds() >= budget_.seconds) return false;
    return true;
}

double FrameLoop::NextDelta() {
    if (fast_ || dt_ > 0 || frame_ == 0) {
        last_ = Clock::now();
        return Step();
    }
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

void FrameLoop::EndFrame() {
    ++frame_;
    auto due = last_ + Seconds(Step());
    if (budget_.seconds > 0) due = std::min(due, start_ + Seconds(budget_.seconds));
    if (fast_) {
        // Game time is virtual, but the outside world is not: while a result is awaited, frames
        // keep the pace of real time instead of spinning, and wake as soon as it arrives.
        (void)HandOff::WaitForResults(due);
        return;
    }
    std::this_thread::sleep_until(due);
}

double FrameLoop::elapsedSeconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

}  // namespace quendra
