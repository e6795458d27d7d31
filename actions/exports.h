// What scripts reach of this folder: the actions, their runner and the curves.
#pragma once

namespace quendra {

class LuaState;

void open_actions(LuaState& L);

}  // namespace quendra
