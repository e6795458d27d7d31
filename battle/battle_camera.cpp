// The battle camera's shakes and the battle scene's small components.
#include "battle/battle_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "scripting/call_bridge.h"

namespace quendra {
namespace {
// Moves the battle camera as a damped spring and holds the scene's small independent components.
// StartShake stores the origin and a first velocity, Update takes one spring step per frame, and
// the delayed StopShake puts the camera exactly on the origin. A push direction of length 1e-5 or
// less counts as zero, which avoids dividing by almost nothing and gives a shake without a first
// kick.
Vector3 Unit(Vector3 v) {
    const float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3::zero();
}
}  // namespace

void BattleCameraTools::StartShake(Vector3 useForce, float force, float k, float fric, float time) {
    this->k = k;
    this->fric = fric;
    mVelocity = Unit(useForce) * force;
    if (!start) mOriginPosition = transform()->position();
    start = true;
    // Otherwise the earlier shake's stop would cut this one short.
    CancelInvoke();
    Invoke([this] { StopShake(); }, time);
}

void BattleCameraTools::StopShake() {
    // Without a shake there is no origin to return to (a stray stop would move the camera).
    if (!start) return;
    start = false;
    transform()->SetPosition(mOriginPosition);
}

void BattleCameraTools::Update() {
    if (!start) return;
    Transform* t = transform();
    const Vector3 pos = t->position();
    // With k 1.2 and fric 0.2, a camera at rest 1 unit off gets velocity -1.2, damped to -0.96,
    // and lands 0.04 from the origin.
    mVelocity += (mOriginPosition - pos) * k;
    mVelocity = Vector3::Lerp(mVelocity, Vector3::zero(), fric);
    t->SetPosition(pos + mVelocity);
}

TweenHandle BattleFunc::Shake(Transform* t, float time, Vector3 v, int r) {
    if (!t) return nullptr;
    TweenHandle tw = Tweens::ShakePosition(t, time, v, r, 0, false, true);
    if (tw) tw->SetEase(Ease::Linear);
    return tw;
}

void BattleStart::Start() { (void)Util::CallMethod(kModule, kEnter); }

void ChapterTools::Update() {
    auto* mr = gameObject()->GetComponent<MeshRenderer>();
    if (!mr) return;
    if (auto m = mr->material()) m->SetColor(Material::kColor, ShowColor);
}

}  // namespace quendra
