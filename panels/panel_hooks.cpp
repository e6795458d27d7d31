// The panels' hooks.
#include "panels/panel_hooks.h"

#include "engine/core/log.h"
#include "framework/shell_context.h"

namespace quendra {
namespace {
// Keeps three callbacks in the shell context, so panels can reach higher folders without including
// them. The setters store or replace a callback, and the calls below look it up each time.
struct Hooks {
    std::function<void()> resetGame;
    std::function<void(PanelHooks::Finished)> cancellationLoading;
    std::function<bool()> checkSDKVersion;
};
// Connected by the shell when it opens; a context reset disconnects them.
Hooks& H() { return ShellContext::State<Hooks>(); }
}  // namespace

void PanelHooks::SetResetGame(std::function<void()> fn) { H().resetGame = std::move(fn); }
void PanelHooks::SetShowCancellationLoading(std::function<void(Finished)> fn) {
    H().cancellationLoading = std::move(fn);
}
void PanelHooks::SetCheckSDKVersion(std::function<bool()> fn) { H().checkSDKVersion = std::move(fn); }

void PanelHooks::ResetGame() {
    if (auto& fn = H().resetGame) {
        fn();
        return;
    }
    Log::Error("the game reset is not connected to the panels");
}

// While unconnected, `finished` is dropped without being called, so a caller must not count on it
// to go on.
void PanelHooks::ShowCancellationLoading(Finished finished) {
    if (auto& fn = H().cancellationLoading) {
        fn(std::move(finished));
        return;
    }
    Log::Error("the cancellation loading screen is not connected to the panels");
}

bool PanelHooks::CheckSDKVersion() {
    auto& fn = H().checkSDKVersion;
    // Unlike the two calls above, this one stays silent when unconnected.
    return fn ? fn() : true;
}

}  // namespace quendra
