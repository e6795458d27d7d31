// The start-up sequence's media, with stand-ins until the players are connected.
#include "update/loading_startup_media.h"

#include "engine/core/log.h"
#include "framework/shell_context.h"

namespace quendra {
namespace {

// Holds the video and music callbacks of the start-up and fills each missing one with a fallback,
// so callers can invoke both without testing them.
LoadingStartupMedia Fallbacks() {
    return {[](std::function<void()> done) {
                // Shared by all copies of this lambda, so the warning appears once however often
                // Fallbacks runs.
                static bool told = false;
                if (!told) Log::Warning("no video player connected: the start-up video is skipped");
                told = true;
                if (done) done();
            },
            [] {}};
}

// In the shell context: the shell connects the players at every set-up.
struct MediaState {
    LoadingStartupMedia media = Fallbacks();
};

LoadingStartupMedia& Media() { return ShellContext::State<MediaState>().media; }

}  // namespace

void SetLoadingStartupMedia(LoadingStartupMedia media) {
    LoadingStartupMedia fallbacks = Fallbacks();
    if (!media.playStartVideo) media.playStartVideo = std::move(fallbacks.playStartVideo);
    if (!media.playLoadingMusic) media.playLoadingMusic = std::move(fallbacks.playLoadingMusic);
    // Replaces both members: one left empty returns to its fallback, not to the player set before.
    Media() = std::move(media);
}

const LoadingStartupMedia& loadingStartupMedia() { return Media(); }

}  // namespace quendra
