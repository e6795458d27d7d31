// Runs frames of the shell on a package until the frame budget is spent or the application quits.
#include "app/player.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/frame_loop.h"
#include "app/loading_display.h"
#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "shell/shell_setup.h"
#include "update/game_manager.h"

namespace quendra {
namespace {

// Writes a picture as PNG; false (logged) when it is empty or cannot be written.
bool WritePicture(const RgbaImage& picture, const std::string& path) {
    // Encoding comes before any folder is made, so a picture that cannot be encoded leaves nothing
    // on disk.
    auto png = EncodePng(picture);
    if (!png) {
        Log::Error("player: no picture to write to " + path);
        return false;
    }
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare name such as "shot.png" has an empty parent path and needs no folder. The error_code
    // overload does not throw; a folder that could not be made shows up as a failed write just
    // below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (FileWriteResult r = WriteFileAtomically(path, *png); !r) {
        Log::Error("player: cannot write the screenshot " + path + ": " + r.error);
        return false;
    }
    Log::Info("player: screenshot " + path + " (" + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
              ")");
    return true;
}

}  // namespace

// Opens the shell, loads the scene "main" and ticks the world until the application quits or the
// budget ends, then prints a summary and picks the exit status. Once ShellSetup::Open has
// succeeded, each return path must call ShellSetup::Close first.
int RunPlayer(const PlayerOptions& o) {
    if (!o.log.empty()) Log::SetFile(o.log);
    std::string error;
    std::string data = o.data.empty() ? "quendra-data" : o.data;
    if (!ShellSetup::Open({o.app, data, o.host}, error)) {
        std::fprintf(stderr, "quendra: %s\n", error.c_str());
        return kPlayerBadUsage;
    }
    // ParseSize sets width and height together, so testing the width is enough.
    if (o.width > 0) Screen::SetResolution(o.width, o.height);
    if (o.window) {
        std::string why;
        if (!Graphics::OpenWindow("Quendra", &why)) {
            std::fprintf(stderr, "quendra: --window: %s\n", why.c_str());
            ShellSetup::Close();
            return kPlayerBadUsage;
        }
    }
    // These statics outlive a single call, so the retry settings and the counters are set afresh
    // before the scene load.
    GameManager::autoRetries = o.autoRetry;
    GameManager::quitOnFailure = o.quitOnFailure;
    GameManager::summary() = {};
    SceneManager::LoadScene("main");
    if (SceneManager::LoadCount() == 0) {
        std::fprintf(stderr, "quendra: the package has no scene \"main\" among its built-in resources\n");
        ShellSetup::Close();
        return kPlayerBadUsage;
    }
    Log::Info("player: running " + o.app + " on " + std::string(PlatformName(Application::platform())));

    auto& world = World::Get();
    // The time limit counts from this construction, so opening the shell and loading the scene do
    // not use it up.
    FrameLoop loop(o.fast, o.dt, {o.frames, o.timeoutSeconds});
    bool budgetSpent = false;
    size_t shotsWritten = 0;
    bool shotFailed = false;
    // The callback refers to the local counters, so it must not run after RunPlayer returns. The
    // file name is captured by value because logShotsDue is cleared right after its requests are
    // made.
    auto takeShot = [&](const std::string& file) {
        Graphics::RequestFrame([&, file](const RgbaImage& picture) {
            if (WritePicture(picture, file)) {
                ++shotsWritten;
            } else {
                shotFailed = true;
            }
        });
    };
    // Log lines are looked at once a frame, only while a picture still waits for one.
    std::vector<const ScreenshotOnLog*> logShotsWaiting;
    for (const auto& shot : o.logShots) logShotsWaiting.push_back(&shot);
    std::optional<LogCapture> logLines;
    if (!logShotsWaiting.empty()) logLines.emplace();
    std::vector<std::string> logShotsDue;
    // A quit is tested before the budget, so a run that meets both at once counts as a quit.
    while (!Application::quitRequested()) {
        if (!loop.Allowed()) {
            budgetSpent = true;
            break;
        }
        // Messages and picture requests for frame N go in before its tick, while loop.frame() is
        // still N; "--screenshot 0:a.png" is therefore requested ahead of the first tick.
        DeliverHostMessages(o.messages, loop.frame());
        for (const auto& shot : o.screenshots)
            if (shot.frame == loop.frame()) takeShot(shot.file);
        // This list was filled after the previous tick: a line logged in frame 7 asks for its
        // picture in frame 8.
        for (const auto& file : logShotsDue) takeShot(file);
        logShotsDue.clear();
        if (Graphics::windowOpen() && !Graphics::PumpWindowEvents()) Application::Quit();
        world.Tick(loop.NextDelta());
        if (logLines) {
            for (const auto& line : logLines->Texts())
                std::erase_if(logShotsWaiting, [&](const ScreenshotOnLog* shot) {
                    if (line.find(shot->text) == std::string::npos) return false;
                    // Returning true after this removes the shot from the waiting list, so a text
                    // that appears in several lines still gives one picture.
                    logShotsDue.push_back(shot->file);
                    return true;
                });
            logLines->Clear();
            if (logShotsWaiting.empty()) logLines.reset();
        }
        if (Settings::Dirty()) (void)Settings::Save();
        LoadingDisplay::Shared().Frame();
        // EndFrame raises the frame number, so it has to follow everything that compares against
        // loop.frame().
        loop.EndFrame();
    }
    if (!o.screenshotAtEnd.empty()) {
        if (WritePicture(Graphics::DrawNow(), o.screenshotAtEnd)) {
            ++shotsWritten;
        } else {
            shotFailed = true;
        }
    }
    logLines.reset();
    const size_t shotsAsked = o.screenshots.size() + o.logShots.size() + (o.screenshotAtEnd.empty() ? 0 : 1);
    // With two --screenshot options and one log shot, three pictures are asked for; if the log
    // text never appeared, two are written and one is reported. A failure that WritePicture has
    // already logged is not reported again.
    if (shotsWritten < shotsAsked && !shotFailed) {
        Log::Error("player: " + std::to_string(shotsAsked - shotsWritten) +
                   " screenshot(s) not taken: the run ended before their frame or log line");
        shotFailed = true;
    }
    Graphics::Reset();
    // This is a copy taken before ShellSetup::Close, and the return statements after the close use
    // it.
    const GameManager::Summary s = GameManager::summary();  // read again after the close
    const bool started = GameManager::initialize;
    char line[512];
    // budgetSpent does not tell which limit ended the loop, so the elapsed time is compared with
    // the time limit again to choose the wording. snprintf cuts the text to fit the buffer.
    std::snprintf(line, sizeof line,
                  "summary: %s; extracted %d archives; %s update: downloaded %d files (%lld bytes), %d installed files "
                  "checked by MD5 (%d unchanged); %d failures; %ld frames in %.2f s%s",
                  started ? "the game scripts started" : "the game scripts did not start", s.extractedArchives,
                  s.quickUpdate ? "quick" : s.fullUpdate ? "full" : s.current ? "no (content current)" : "no",
                  s.downloadedFiles, s.downloadedBytes, s.verifiedFiles, s.unchangedFiles, s.failures, loop.frame(), loop.elapsedSeconds(),
                  Application::quitRequested() ? " (the application quit)"
                  : budgetSpent              ? (o.timeoutSeconds > 0 && loop.elapsedSeconds() >= o.timeoutSeconds
                                                    ? " (the time limit ran out)"
                                                    : " (the frame limit ran out)")
                                             : "");
    Log::Info(line);
    std::printf("%s\n", line);
    std::fflush(stdout);
    ShellSetup::Close();
    // Started scripts outrank everything else: a run with two failed updates that then got going
    // returns 0, or 6 when a picture is missing, even if its budget ran out later.
    if (started) return shotFailed ? kPlayerScreenshotFailed : kPlayerStarted;
    // A pipeline that gave up before the scripts started is a failed run; so is a run whose
    // budget ran out first, or an application that quit before its scripts started.
    if (s.failures > 0) return kPlayerGaveUp;
    // Failures were tested first, so a run that failed and then ran out of budget reports 3 and
    // not 4.
    return budgetSpent ? kPlayerBudgetSpent : kPlayerQuitEarly;
}

}  // namespace quendra
