// Buildings of the home scene: taps, drags and the footprint.
#include "map/house_entity.h"

#include <memory>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/pointer_input.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/skeleton/skeleton_animation.h"
#include "framework/shell_context.h"
#include "map/house_camera.h"
#include "map/house_input.h"
#include "map/house_state.h"

namespace quendra {

// Runs the buildings of the home scene: their script callbacks, footprint and dragging, with the
// scene camera cached in state shared through the shell context. A script puts an entity in
// Select, and Update turns that into Drag at the end of a frame. From then on a press on the
// entity starts a drag, held frames move it, and the release ends it. Taps come from outside
// through HouseOnClick and reach the script in state None.
HouseCameras& SharedHouseCameras() { return ShellContext::State<HouseCameras>(); }

namespace {

// Tagged objects without a Camera are skipped. When none qualifies the slot stays empty, the
// result is null and the next call searches again.
Camera* TaggedCamera(Ref<Camera>& slot, const char* tag) {
    if (!slot) {
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag))
            if (Camera* c = go->GetComponent<Camera>()) {
                slot = c;
                break;
            }
    }
    return slot.Get();
}

}  // namespace

Camera* HouseEntity::mCamera() { return TaggedCamera(SharedHouseCameras().house, "HouseCamera"); }

void HouseEntity::Awake() {
    const Vector3 p = transform()->position();
    m_LastPos = {p.x, p.y};
    (void)mCamera();
}

void HouseEntity::OnDestroy() {
    // Drops the script functions, so a destroyed entity no longer holds on to them.
    m_func = {};
    m_DragStartfunc = {};
    m_Dragingfunc = {};
    m_DragEndfunc = {};
    m_DragCancelfunc = {};
}

void HouseEntity::Notify(const LuaFunction& fn) {
    // An unset callback is skipped. The script gets this entity's game object as its argument, and
    // its result is ignored.
    if (fn) (void)fn.Call(Ref<GameObject>(gameObject()));
}

void HouseEntity::AddOnDrag(LuaFunction start, LuaFunction dragging, LuaFunction end, LuaFunction cancel) {
    m_DragStartfunc = std::move(start);
    m_Dragingfunc = std::move(dragging);
    m_DragEndfunc = std::move(end);
    m_DragCancelfunc = std::move(cancel);
}

void HouseEntity::HouseOnClick() {
    if (m_State == HouseState::None) Notify(m_func);
}

void HouseEntity::Reset(int coverX, int coverY) {
    PolygonCollider2D* c = gameObject()->GetComponent<PolygonCollider2D>();
    if (!c) c = gameObject()->AddComponent<PolygonCollider2D>();
    const float x = static_cast<float>(coverX), y = static_cast<float>(coverY);
    const float w = kCellHalfWidth, h = kCellHalfHeight;
    c->SetPathCount(1);
    // The origin is the middle of the first cell, and the corners run bottom, right, top, left.
    // For 2 x 1 they are (0, -0.5), (1.72, 0.5), (0.86, 1) and (-0.86, 0).
    c->SetPath(0, {{0, -h}, {x * w, (x - 1) * h}, {(x - y) * w, (x + y - 1) * h}, {-y * w, (y - 1) * h}});
}

void HouseEntity::ResetRole(GameObject* obj, float height) {
    // Set before the checks, so the height applies even when obj has no skeleton.
    RoleHeight = height;
    if (!obj || !obj->GetComponent<SkeletonAnimation>()) return;
    // The skeleton collider is the characters folder's; it is reached by its registered name.
    const ComponentRegistry::Type* type = ComponentRegistry::Find("SpineCollider2D");
    if (!type || !type->create) {
        Log::Warning("HouseEntity: SpineCollider2D is not registered");
        return;
    }
    // Repeated calls must not stack a second collider on the object.
    if (gameObject()->GetComponent("SpineCollider2D")) return;
    Component* c = gameObject()->AttachDeferred(type->create());
    gameObject()->Wake(c);
}

void HouseEntity::Update() {
    const bool released = PointerInput::PrimaryUp();
    // Handled before the interface check below, so a drag also ends when the pointer is released
    // over the interface.
    if (released && m_DragState == HouseDragState::HouseDragStart) {
        m_DragState = HouseDragState::HouseDragEnd;
        Notify(m_DragEndfunc);
    }
    if (house::PointerOnInterface()) return;
    Camera* camera = mCamera();
    if (m_State == HouseState::Drag && camera) {
        // A release that just ended a drag reports a cancel as well.
        if (released && m_DragState != HouseDragState::HouseDragStart) Notify(m_DragCancelfunc);
        if (PointerInput::PrimaryDown() && house::HitTest(*camera, PointerInput::PrimaryPosition()) == gameObject()) {
            m_DragState = HouseDragState::HouseDragStart;
            Notify(m_DragStartfunc);
            // The camera may have taken this same press as the start of a pan; resetting it keeps
            // it from panning while the building follows the pointer.
            if (HouseCamera* hc = camera->gameObject()->GetComponent<HouseCamera>()) hc->SetHEnum(HouseCamera::HouseEnum::None);
        }
        // Also runs in the frame of the press, so the start callback is followed at once by a
        // first dragging callback.
        if (m_DragState == HouseDragState::HouseDragStart) {
            const Vector3 w = camera->ScreenToWorldPoint(PointerInput::PrimaryPosition());
            transform()->SetPosition({w.x, w.y + RoleHeight, w.z});
            Notify(m_Dragingfunc);
        }
    }
    // Done last, so the frame that finds Select does not yet react to a press. The early return
    // for a pointer on the interface postpones this step too.
    if (m_State == HouseState::Select) m_State = HouseState::Drag;
}

}  // namespace quendra
