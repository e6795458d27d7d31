// The home camera's gestures.
#include "map/house_camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/pointer_input.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "map/house_entity.h"
#include "map/house_input.h"

namespace quendra {

// Turns a press, hold and release into either a camera pan or a building's click. Update steps
// m_Enum from None to Down to Move, one step a frame at most, and Released resets it and decides
// whether the gesture was a tap. The object under the press is kept in m_LastClickObj, both to
// compare with the one under the release and to pause the gestures while that building is being
// placed.
Vector3 HouseCamera::CheckCameraPos(Vector3 nextPos) const {
    const float b = static_cast<float>(boundary);
    return {std::clamp(nextPos.x, -b, b), std::clamp(nextPos.y, -b, b), nextPos.z};
}

void HouseCamera::Awake() { m_Camera = gameObject()->GetComponent<Camera>(); }

HouseEntity* HouseCamera::LastEntity() const {
    GameObject* last = m_LastClickObj.Get();
    return last ? last->GetComponent<HouseEntity>() : nullptr;
}

void HouseCamera::Update() {
    // A script may add the camera after this component.
    if (!m_Camera) m_Camera = gameObject()->GetComponent<Camera>();
    Camera* camera = m_Camera.Get();
    if (!camera) return;
    if (house::PointerOnInterface()) return;
    // A building being placed owns the pointer.
    if (HouseEntity* e = LastEntity()) {
        if (e->m_DragState == HouseEntity::HouseDragState::HouseDragStart || e->m_State == HouseState::Select ||
            e->m_State == HouseState::Drag)
            return;
    }

    const Vector3 pos = PointerInput::PrimaryPosition();
    if (PointerInput::PrimaryDown() && m_Enum == HouseEnum::None) {
        m_LastPos = pos;
        if (GameObject* hit = house::HitTest(*camera, pos)) m_LastClickObj = hit;
        m_Enum = HouseEnum::Down;
    } else if (PointerInput::PrimaryHeld() && m_Enum == HouseEnum::Down) {
        // m_LastPos is still the press point here: a press at (0, 0) held at (3, 4) has travelled
        // 5 and becomes a pan. The camera first moves on the next held frame, by the whole
        // distance since the press.
        if (Vector3::Distance(m_LastPos, pos) >= kPanThreshold) m_Enum = HouseEnum::Move;
    } else if (PointerInput::PrimaryHeld() && m_Enum == HouseEnum::Move) {
        HouseEntity* e = LastEntity();
        if (m_LastClickObj && e && e->m_State != HouseState::None) {
            m_Enum = HouseEnum::None;
            return;
        }
        // Both points are converted before the camera moves, so their difference is a pure world
        // offset. Subtracting it keeps the ground under the pointer.
        const Vector3 delta = camera->ScreenToWorldPoint(pos) - camera->ScreenToWorldPoint(m_LastPos);
        Transform* t = transform();
        const Vector3 local = t->localPosition();
        t->SetLocalPosition(CheckCameraPos({local.x - delta.x, local.y - delta.y, local.z}));
        m_LastPos = pos;
    }
    // Tested outside the chain above, so a press and release within one frame still count as a
    // tap.
    if (PointerInput::PrimaryUp()) Released();
}

void HouseCamera::Released() {
    const HouseEnum was = m_Enum;
    m_Enum = HouseEnum::None;
    if (was == HouseEnum::Move) return;  // a pan is not a tap
    Camera* camera = m_Camera.Get();
    GameObject* hit = camera ? house::HitTest(*camera, PointerInput::PrimaryPosition()) : nullptr;
    if (!hit) return;
    // A release on another object is no click, and the pressed object is forgotten.
    if (hit != m_LastClickObj.Get()) {
        m_LastClickObj = nullptr;
    } else if (HouseEntity* e = LastEntity()) {
        e->HouseOnClick();
    }
}

}  // namespace quendra
