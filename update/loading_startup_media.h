// What the start-up sequence asks of the video and music players. They are connected at set-up
// (SetLoadingStartupMedia) so that this folder needs neither subsystem to link.
#pragma once

#include <functional>

namespace quendra {

struct LoadingStartupMedia {
    // Plays the start-up video (kind PV, no delay); `done` runs once, after it ended or failed.
    std::function<void(std::function<void()> done)> playStartVideo;
    // Starts the built-in loading music.
    std::function<void()> playLoadingMusic;
};

// Missing members fall back to: no video (done runs at once, logged once), no music.
void SetLoadingStartupMedia(LoadingStartupMedia media);
const LoadingStartupMedia& loadingStartupMedia();

}  // namespace quendra
