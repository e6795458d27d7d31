// What the home-scene components share: the pointer-on-interface check, the hit test at a screen
// point, and handing vectors to script callbacks.
#pragma once

#include "engine/core/math.h"
#include "engine/lua/lua_value.h"

namespace quendra {

class Camera;
class GameObject;

namespace house {

// The UI toolkit has a selected object and a hovered one not named "GUI": the pointer is on the
// interface, not on the scene.
bool PointerOnInterface();
// The object whose 2D collider is at the camera's world point of `screen`, among the layers the
// camera sees; null without a hit.
GameObject* HitTest(const Camera& camera, Vector3 screen);
// A value the script owns, made in the function's own state (nil when it has none).
LuaValue OwnedVector(const LuaFunction& fn, Vector3 v);

}  // namespace house
}  // namespace quendra
