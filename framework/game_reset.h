// What survives the game's own restart and tells the subsystems how it happened: how many
// restarts there were and whether the latest one switches the art variant (HD).
#pragma once

#include "framework/shell_context.h"

namespace quendra {

struct GameResetState {
    int resetIndex = 0;
    bool isChangeHD = false;
};

inline GameResetState& GameReset() { return ShellContext::State<GameResetState>(); }

}  // namespace quendra
