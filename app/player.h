// The player's main loop.
#pragma once

#include "app/player_options.h"

namespace quendra {
int RunPlayer(const PlayerOptions& options);
}
