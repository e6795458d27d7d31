// What scripts reach of this folder: the sound and music managers.
#pragma once

namespace quendra {

class LuaState;

void open_audio(LuaState& L);

}  // namespace quendra
