// What scripts reach of this folder: the sensitive-word filter.
#pragma once

namespace quendra {

class LuaState;

// Quendra.ShieldTextTool
void open_ui(LuaState& L);

}  // namespace quendra
