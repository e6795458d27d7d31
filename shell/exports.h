// Everything scripts reach: every folder's exports, opened in layer order.
#pragma once

namespace quendra {

class LuaState;

// The shell's own classes (GameStart).
void open_shell(LuaState& L);
// Every folder's exports, lower layers first (a class's base is defined before it).
void OpenAllExports(LuaState& L);

}  // namespace quendra
