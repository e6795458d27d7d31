// Components that move or show their own object by time: the tilt drift and the delayed appearance.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra::ActionManager {

// Drifts the object from its base position with the device's tilt: each tilt change of at least
// OnceCVec on an axis starts a MaxTime move towards base + tilt × travel, from wherever the
// object is.
class AccelerationTool : public Component {
    QUENDRA_COMPONENT(AccelerationTool)
public:
    int TransverseLength = 200;
    int LongitudinalLength = 112;
    float MaxTime = 0.3f;
    float OnceCVec = 0.05f;
    Vector3 basePostion;
    static constexpr float maxPower = 1.0f;
    double lastX = 0, lastY = 0;
    bool isFinish = true;
    Transform* m_Trans = nullptr;
    Vector3 from, to;
    float duration = 0;
    float cur = 0;

    // Starts a move; the finished flag is left as it is.
    void BeginMove(Vector3 from, Vector3 to, float duration);

    void Awake() override;
    void Update() override;

    // The tilt check with the device's acceleration, and one step of the move.
    void CheckTilt(Vector3 acceleration);
    void Step(float dt);
};

// Hides its object before the first frame and shows it again after delayTime seconds.
class Delay : public Component {
    QUENDRA_COMPONENT(Delay)
public:
    float delayTime = 1;

    void Start() override;
    void DelayFunc();
};

}  // namespace quendra::ActionManager
