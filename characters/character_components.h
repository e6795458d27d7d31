// Registration of the character components with the component registry.
#pragma once

namespace quendra {

class LuaState;

// Registers every character component type and installs the skeleton refresh throttle.
void RegisterCharacterComponents();
// Exports SpineCtrl, the render-order components, SpineUtilTool, BuffCtrl and EffectManager under
// "Quendra", and EffectDelayDestroy under "Effect".
void open_characters(LuaState& L);

}  // namespace quendra
