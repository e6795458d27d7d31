// What scripts reach of this folder: the floating battle numbers and the scene switch.
#pragma once

namespace quendra {

class LuaState;

void open_battle(LuaState& L);

}  // namespace quendra
