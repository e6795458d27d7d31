// `quendra script FILE.lua`: runs a Lua file as a script routine against the whole shell.
#pragma once

#include "app/player_options.h"

namespace quendra {
// 0 when the script ran to its end, 1 on a script error (traceback on standard error), 2 on bad input.
int RunScript(const PlayerOptions& options);
}
