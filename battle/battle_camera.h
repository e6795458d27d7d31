// Small components of the battle scene: the camera's spring shake, a tween shake of any transform,
// the battle's start signal to the scripts, and an animated material colour.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/tween.h"

namespace quendra {

// A damped spring pulling the camera back to where the shake began; one step per frame whatever
// the frame time.
class BattleCameraTools : public Component {
    QUENDRA_COMPONENT(BattleCameraTools)
public:
    float k = 1.2f;
    float fric = 0.2f;
    float force = 1;  // not used by the shake
    Vector3 mVelocity;
    Vector3 mOriginPosition;
    bool start = false;

    // A shake started while one is running keeps that shake's origin and replaces its pending
    // stop, so repeated hits always settle on the rest position.
    void StartShake(Vector3 useForce, float force, float k, float fric, float time);
    // Back to the origin; nothing while no shake runs.
    void StopShake();
    void Update() override;
};

class BattleFunc {
public:
    // A fading position shake of `t` for `time` seconds along `v`, `r` vibrations, linear.
    static TweenHandle Shake(Transform* t, float time, Vector3 v, int r);
};

// Tells the scripts the battle scene has started ("BattleManager"."EnterBattle").
class BattleStart : public Component {
    QUENDRA_COMPONENT(BattleStart)
public:
    static constexpr const char* kModule = "BattleManager";
    static constexpr const char* kEnter = "EnterBattle";
    void Start() override;
};

// Puts `ShowColor` into the "_Color" of its mesh renderer's own material every frame.
class ChapterTools : public Component {
    QUENDRA_COMPONENT(ChapterTools)
public:
    Color ShowColor;
    void Update() override;
};

}  // namespace quendra
