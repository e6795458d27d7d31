// What scripts reach of this folder: the resource manager, its constants and asset handles.
#pragma once

namespace quendra {

class LuaState;

void open_resources(LuaState& L);

}  // namespace quendra
