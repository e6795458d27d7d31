// What scripts reach of this folder: the loading screen, the game manager and the update helpers.
#pragma once

namespace quendra {

class LuaState;

void open_update(LuaState& L);

}  // namespace quendra
