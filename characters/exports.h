// What scripts reach of this folder: the skeletal characters and render order.
#pragma once

namespace quendra {

class LuaState;

void open_characters(LuaState& L);

}  // namespace quendra
