// Shared pieces of the home-scene components.
#include "map/house_input.h"

#include "engine/core/game_object.h"
#include "engine/lua/lua_box.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_camera.h"

namespace quendra::house {

// Holds the pointer tests that the home-scene components run before reacting to a gesture, and
// builds vectors for their script callbacks.
bool PointerOnInterface() {
    GameObject* hovered = UICamera::hoveredObject.Get();
    return UICamera::selectedObject && hovered && hovered->name() != "GUI";
}

GameObject* HitTest(const Camera& camera, Vector3 screen) {
    const Vector3 w = camera.ScreenToWorldPoint(screen);
    // The zero direction makes this a test of the single point w instead of a sweep across the
    // scene.
    return Physics2D::Raycast({w.x, w.y}, {0, 0}, 500, camera.cullingMask).gameObject();
}

LuaValue OwnedVector(const LuaFunction& fn, Vector3 v) {
    lua_State* L = fn.State();
    if (!L) return {};
    lua_detail::PushOwned<Vector3>(L, v);
    LuaValue out = LuaValue::FromStack(L, -1);
    // The value was read from the top of the stack; popping it leaves the stack as it was found.
    lua_pop(L, 1);
    return out;
}

}  // namespace quendra::house
