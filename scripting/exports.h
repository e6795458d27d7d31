// What scripts reach of this folder: Util, LuaManager and LuaHelper.
#pragma once

namespace quendra {

class LuaState;

void open_scripting(LuaState& L);

}  // namespace quendra
