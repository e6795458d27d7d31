// What every target needs before its first input.
#include "engine/core/log.h"
#include "fuzz/targets.h"

void quendra::fuzz::Setup() { Log::SetConsoleEnabled(false); }
