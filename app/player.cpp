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

namespace quendra {

int RunPlayer(const PlayerOptions& o) {
    if (!o.log.empty()) Log::SetFile(o.log);
    std::string error;
    std::string data = o.data.empty() ? "quendra-data" : o.data;
    if (!ShellSetup::Open({o.app, data, o.host}, error)) {
        std::fprintf(stderr, "quendra: %s\n", error.c_str());
        return 2;
    }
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
    Log::Info("player: stopped after " + std::to_string(frame) + " frames, " +
              std::to_string(Time::realtimeSinceStartup()) + " s" +
              (Application::quitRequested() ? " (the application quit)" : ""));
    ShellSetup::Close();
    return 0;
}

}  // namespace quendra
