// HouseCamera (House): on the home camera. A press, move and release on the ground pans the
// camera (its x and y kept within the boundary); a press and release on a building without a
// pan is that building's click.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class Camera;
class GameObject;
class HouseEntity;

class HouseCamera : public Component {
    QUENDRA_COMPONENT(HouseCamera)
public:
    enum class HouseEnum { None = 0, Down = 1, Move = 2, Up = 3 };
    // Screen units the pointer must travel before a press becomes a pan.
    static constexpr float kPanThreshold = 5;

    Ref<Camera> m_Camera;
    Ref<GameObject> m_LastClickObj;
    Vector3 m_LastPos;
    int boundary = 4;
    HouseEnum m_Enum = HouseEnum::None;

    HouseEnum HEnum() const { return m_Enum; }
    void SetHEnum(HouseEnum e) { m_Enum = e; }
    void ResetBound(int _boundary) { boundary = _boundary; }
    // x and y clamped to [-boundary, boundary], z kept.
    Vector3 CheckCameraPos(Vector3 nextPos) const;

    void Awake() override;
    void Update() override;

private:
    // The entity of the last pressed object; null when it has none (a collider without an entity).
    HouseEntity* LastEntity() const;
    void Released();
};

}  // namespace quendra
