// What scripts reach of this folder: the registry, constants, notifications and timers.
#pragma once

namespace quendra {

class LuaState;

void open_framework(LuaState& L);

}  // namespace quendra
