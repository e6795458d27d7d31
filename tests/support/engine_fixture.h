// A fresh world per test, and helpers to record hook calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace quendra::test {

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
};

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

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace quendra::test
