// What scripts reach of this folder: the video tool.
#pragma once

namespace quendra {

class LuaState;

void open_platform(LuaState& L);

}  // namespace quendra
