// The player's main loop.
#pragma once

#include "app/player_options.h"

namespace quendra {

// Exit statuses of `quendra run` (listed in --help and the README).
constexpr int kPlayerStarted = 0;       // the game scripts started
constexpr int kPlayerBadUsage = 2;      // bad arguments, package or host profile
constexpr int kPlayerGaveUp = 3;        // the install or update failed and was not retried
constexpr int kPlayerBudgetSpent = 4;   // --frames or --timeout ran out before the scripts started
constexpr int kPlayerQuitEarly = 5;     // the application quit before its scripts started
constexpr int kPlayerScreenshotFailed = 6;  // the scripts started, but a screenshot was not written

int RunPlayer(const PlayerOptions& options);

}  // namespace quendra
