// HouseEntity (House): a building (or a character) of the home scene. Taps reach the script in
// state None; a script sets Select to edit it, from the next frame on it is in Drag and a press
// on it starts a drag that follows the pointer until release. Its footprint is an isometric
// polygon collider.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/lua/lua_value.h"

namespace quendra {

class Camera;
class GameObject;

enum class HouseState { None = 0, Select = 1, Drag = 2 };

class HouseEntity : public Component {
    QUENDRA_COMPONENT(HouseEntity)
public:
    enum class HouseDragState { HouseDragEnd = 0, HouseDragStart = 1 };
    // Half the width and half the height of one footprint cell.
    static constexpr float kCellHalfWidth = 0.86f;
    static constexpr float kCellHalfHeight = 0.5f;

    HouseState m_State = HouseState::None;
    HouseDragState m_DragState = HouseDragState::HouseDragEnd;
    LuaFunction m_func;
    LuaFunction m_DragStartfunc, m_Dragingfunc, m_DragEndfunc, m_DragCancelfunc;
    Vector2 m_LastPos;
    float RoleHeight = 0;

    // The camera of the object tagged "HouseCamera", shared by every entity; looked up again
    // while there is none (a new scene brings a new camera).
    static Camera* mCamera();

    HouseState State() const { return m_State; }
    HouseDragState DragState() const { return m_DragState; }
    void SetHouseState(HouseState _state) { m_State = _state; }
    // The footprint of coverX x coverY cells on this object's polygon collider (added if missing).
    void Reset(int coverX, int coverY);
    // The pointer's offset above the dragged object; a skeleton on `obj` gets this object a
    // collider that follows the skeleton's bounds.
    void ResetRole(GameObject* obj, float height);
    void HouseOnClick();
    void AddOnClick(LuaFunction func) { m_func = std::move(func); }
    void AddOnDrag(LuaFunction start, LuaFunction dragging, LuaFunction end, LuaFunction cancel);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Notify(const LuaFunction& fn);
};

}  // namespace quendra
