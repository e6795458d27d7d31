// What scripts reach of this folder: PanelManager, LuaBehaviour, UIAnimatorCallLua,
// EffectToOnClick, GUtil and the utility functions of Util.
#pragma once

namespace quendra {

class LuaState;

void open_panels(LuaState& L);

}  // namespace quendra
