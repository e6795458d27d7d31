// A fresh world per test, and helpers to record hook calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/game_object.h"
#include "engine/core/hand_off.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace quendra::test {

bool RunFramesUntil(const std::function<bool()>& done, double dt, std::chrono::milliseconds timeout);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Shutdown();
        SceneManager::Reset();
        Time::UseFrameClockForRealtime(true);
    }
    void TearDown() override {
        World::Shutdown();
        SceneManager::Reset();
        BuiltinResources::Unmount();
        Time::UseFrameClockForRealtime(false);
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) World::Get().Tick(dt);
    }
    // Frames of `dt` until `done()` holds; false after `realSeconds` of wall-clock time.
    template <class Pred>
    bool FramesUntil(Pred done, double realSeconds = 20, double dt = 1.0 / 60) {
        return RunFramesUntil(done, dt, std::chrono::milliseconds(static_cast<long>(realSeconds * 1000)));
    }
};

// Ticks frames of `dt` until `done` holds, waiting on the hand-off for background results between
// them; false when `timeout` of wall-clock time passes first. Never a frame count: on a fast
// machine frames are microseconds, on a slow one a bundle takes many of them to open.
inline bool RunFramesUntil(const std::function<bool()>& done, double dt = 1.0 / 60,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    using Clock = std::chrono::steady_clock;
    const auto limit = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= limit) return false;
        World::Get().Tick(dt);
        if (done()) break;
        // Blocks only while background work is in flight; otherwise gives the workers a moment.
        if (!HandOff::WaitForResults(Clock::now() + std::chrono::milliseconds(5)) && HandOff::outstanding() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A temporary folder removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("quendra-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
    std::string operator/(const std::string& rel) const { return (path / rel).string(); }
    static int& counter() {
        static int c = 0;
        return c;
    }
};

// Waits on the hand-off, without frames, until no background work is in flight: the positive
// signal that lets a test assert that something did not happen.
inline bool WaitForIdleWorkers(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto limit = std::chrono::steady_clock::now() + timeout;
    while (HandOff::outstanding() > 0) {
        if (std::chrono::steady_clock::now() >= limit) return false;
        (void)HandOff::WaitForResults(std::min(limit, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    }
    return true;
}

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace quendra::test
