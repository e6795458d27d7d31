// What scripts reach of this folder: the UI widgets.
#pragma once

namespace quendra {

class LuaState;

void open_ui(LuaState& L);

}  // namespace quendra
