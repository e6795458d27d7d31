// Engine.PointerInput: scripts (the script tool's above all) press, move and release the pointer,
// put fingers down, move and lift them, and turn the wheel; and read the wheel axis. Engine.Camera
// tells them where on the screen a world point is, to press there. Engine.KeyboardInput types
// text and presses keys; Engine.DebugGui tells where a debug panel's widget was drawn.
#include "engine/core/keyboard_input.h"
#include "engine/core/pointer_input.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/render/camera.h"

namespace quendra {
namespace {
struct PointerInputTag {};
struct KeyboardInputTag {};
struct DebugGuiTag {};
}  // namespace

void open_engine_pointer_input(LuaState& L) {
    Class<PointerInputTag>(L, "Engine", "PointerInput")
        .staticFunction("GetAxis", [](const std::string& name) { return PointerInput::GetAxis(name); })
        .staticFunction("PressPointer", [](float x, float y) { PointerInput::PressPointer({x, y}); })
        .staticFunction("MovePointer", [](float x, float y) { PointerInput::MovePointer({x, y}); })
        .staticFunction("ReleasePointer", [](float x, float y) { PointerInput::ReleasePointer({x, y}); })
        .staticFunction("Scroll", &PointerInput::Scroll)
        .staticFunction("TouchDown", [](int id, float x, float y) { PointerInput::TouchDown(id, {x, y}); })
        .staticFunction("TouchMove", [](int id, float x, float y) { PointerInput::TouchMove(id, {x, y}); })
        .staticFunction("TouchUp", &PointerInput::TouchUp);
    Class<KeyboardInputTag>(L, "Engine", "KeyboardInput")
        .staticFunction("TypeText", [](const std::string& text) { KeyboardInput::TypeText(text); })
        .staticFunction("PressKey", &KeyboardInput::PressKey)
        .staticFunction("ReleaseKey", &KeyboardInput::ReleaseKey);
    // The centre of a named widget in screen pixels from the bottom-left, nil when it was not drawn.
    Class<DebugGuiTag>(L, "Engine", "DebugGui").staticFunction("ItemPoint", [](const std::string& name) {
        std::optional<Vector3> out;
        if (auto p = DebugGui::ItemPoint(name)) out = Vector3(p->x, p->y, 0);
        return out;
    });
    ObjectClass<Camera, Component>(L, "Engine", "Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("cullingMask", &Camera::cullingMask)
        .method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .method("WorldToScreenPoint", &Camera::WorldToScreenPoint);
}

}  // namespace quendra
