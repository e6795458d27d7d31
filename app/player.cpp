// Runs frames of the shell on a package until the frame budget is spent or the application quits.
#include "app/player.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/loading_display.h"
#include "engine/core/application.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/shell_setup.h"
#include "update/game_manager.h"

namespace quendra {

int RunPlayer(const PlayerOptions& o) {
    if (!o.log.empty()) Log::SetFile(o.log);
    std::string error;
    std::string data = o.data.empty() ? "quendra-data" : o.data;
    if (!ShellSetup::Open({o.app, data, o.host}, error)) {
        std::fprintf(stderr, "quendra: %s\n", error.c_str());
        return 2;
    }
    GameManager::autoRetries = o.autoRetry;
    GameManager::quitOnFailure = o.quitOnFailure;
    GameManager::summary() = {};
    SceneManager::LoadScene("main");
    if (SceneManager::LoadCount() == 0) {
        std::fprintf(stderr, "quendra: the package has no scene \"main\" among its built-in resources\n");
        ShellSetup::Close();
        return 2;
    }
    Log::Info("player: running " + o.app + " on " + std::string(PlatformName(Application::platform())));

    auto& world = World::Get();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frame = 0;
    while (!Application::quitRequested() && (o.frames < 0 || frame < o.frames)) {
        int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        double step = o.dt > 0 ? o.dt : 1.0 / fps;
        for (const auto& m : o.messages)
            if (m.frame == frame) HostBridge::DeliverMessage(m.method, m.arg);
        double dt = step;
        if (!o.fast && o.dt <= 0) {
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            if (frame == 0) dt = step;
        }
        world.Tick(dt);
        if (Settings::Dirty()) (void)Settings::Save();
        LoadingDisplay::Shared().Frame();
        ++frame;
        if (!o.fast) {
            auto target = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
            if (o.dt > 0) last = Clock::now();
            std::this_thread::sleep_until(target);
        }
    }
    const auto& s = GameManager::summary();
    const bool started = GameManager::initialize;
    char line[512];
    std::snprintf(line, sizeof line,
                  "summary: %s; extracted %d archives; %s update: downloaded %d files (%lld bytes), verified %d; "
                  "%d failures; %ld frames in %.2f s%s",
                  started ? "the game scripts started" : "the game scripts did not start", s.extractedArchives,
                  s.quickUpdate ? "quick" : s.fullUpdate ? "full" : s.current ? "no (content current)" : "no",
                  s.downloadedFiles, s.downloadedBytes, s.verifiedFiles, s.failures, frame, Time::realtimeSinceStartup(),
                  Application::quitRequested() ? " (the application quit)" : "");
    Log::Info(line);
    std::printf("%s\n", line);
    std::fflush(stdout);
    ShellSetup::Close();
    // A pipeline that gave up before the scripts started is a failed run.
    return !started && s.failures > 0 ? 3 : 0;
}

}  // namespace quendra
