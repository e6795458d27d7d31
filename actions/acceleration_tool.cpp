// The tilt drift and the delayed appearance.
#include "actions/acceleration_tool.h"

#include <cmath>

#include "actions/a_curve.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace quendra::ActionManager {
namespace {
// One decimal place, halves to even (the default rounding mode), in double precision.
double RoundTenth(double v) { return std::nearbyint(v * 10.0) / 10.0; }
double ClampPower(double v) {
    return v < -AccelerationTool::maxPower ? -AccelerationTool::maxPower
                                           : (v > AccelerationTool::maxPower ? AccelerationTool::maxPower : v);
}
}  // namespace

void AccelerationTool::Awake() {
    m_Trans = transform();
    // Taken once. Targets are measured from this position and not from the current one, so
    // repeated tilts do not add up.
    basePostion = m_Trans->localPosition();
}

void AccelerationTool::BeginMove(Vector3 f, Vector3 t, float d) {
    from = f;
    to = t;
    duration = cur = d;
}

void AccelerationTool::Update() {
    // The tilt is checked first, so a move it starts gets its first step in the same frame.
    CheckTilt(Input::acceleration());
    Step(Time::deltaTime());
}

void AccelerationTool::CheckTilt(Vector3 acceleration) {
    // Rounding comes before the comparison, so small jitter mostly vanishes: 0.34 and 0.28 both
    // become 0.3. A reading of 1.7 is held to 1.
    const double x = ClampPower(RoundTenth(static_cast<double>(acceleration.x)));
    const double y = ClampPower(RoundTenth(static_cast<double>(acceleration.y)));
    if (std::fabs(static_cast<float>(lastX - x)) < OnceCVec && std::fabs(static_cast<float>(lastY - y)) < OnceCVec)
        return;
    lastX = x;
    lastY = y;
    isFinish = false;
    // Starting from the current position lets a new tilt take over a running move without a jump.
    // With the default travel of 200, a tilt of 0.3 on x aims 60 to the side of the base.
    from = m_Trans->localPosition();
    // The target's z is 0, not the base's.
    to = {static_cast<float>(basePostion.x + x * TransverseLength),
          static_cast<float>(basePostion.y + y * LongitudinalLength), 0};
    duration = cur = MaxTime;
}

void AccelerationTool::Step(float dt) {
    if (isFinish) return;
    duration -= dt;
    if (duration <= 0) {
        m_Trans->SetLocalPosition(to);
        isFinish = true;
        return;
    }
    m_Trans->SetLocalPosition(LerpClamped(from, to, (cur - duration) / cur));
}

void Delay::Start() {
    gameObject()->SetActive(false);
    Invoke([this] { DelayFunc(); }, delayTime);
}

void Delay::DelayFunc() { gameObject()->SetActive(true); }

}  // namespace quendra::ActionManager
