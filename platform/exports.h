// What scripts reach of this folder: the video tool, the account and payment bridge, push, the
// web view and the share manager.
#pragma once

namespace quendra {

class LuaState;

void open_platform(LuaState& L);

}  // namespace quendra
