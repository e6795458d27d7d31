// What the panels ask of higher folders, connected by the shell when it opens them: the game
// reset, the cancellation loading screen and the account bridge's HD version check.
#pragma once

#include <functional>

namespace quendra {

struct PanelHooks {
    using Finished = std::function<void()>;
    static void SetResetGame(std::function<void()> fn);
    static void SetShowCancellationLoading(std::function<void(Finished)> fn);
    static void SetCheckSDKVersion(std::function<bool()> fn);

    // Each does nothing (logged) while unconnected; the version check then answers true, as the
    // account bridge does for every installed version.
    static void ResetGame();
    static void ShowCancellationLoading(Finished finished);
    static bool CheckSDKVersion();
};

}  // namespace quendra
