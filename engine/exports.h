// What scripts reach of the engine: the table "Engine" and the UI toolkit.
#pragma once

namespace quendra {

class LuaState;

void open_engine(LuaState& L);
// The UI toolkit's part (engine/ui/lua_exports.cpp); open_engine opens it too.
void open_engine_ui(LuaState& L);
// Pointer injection, the wheel axis and the camera's screen mapping (engine/pointer_input_exports.cpp);
// open_engine opens it too.
void open_engine_pointer_input(LuaState& L);

}  // namespace quendra
