// EffectDelayDestroy: works out how long an effect's particle systems play and destroys the effect
// when that much fixed-step time has passed; a looping effect is never destroyed by it.
#pragma once

#include "engine/core/component.h"

namespace quendra {

class Transform;

class EffectDelayDestroy : public Component {
    QUENDRA_COMPONENT(EffectDelayDestroy)
public:
    struct EffectDelaStruct {
        bool isLoop = false;
        float destroyTime = 0;
    };

    float destroyTime = 0;  // -1 for a looping effect
    bool isLoop = false;
    float curTime = 0;

    float DestroyTime() const { return destroyTime; }
    // Over the enabled-emission systems of `transform` and below: the first looping one gives
    // {true, -1}; otherwise the longest length (0 when there is none).
    static EffectDelaStruct ParticleSystemLength(const Transform* transform);

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace quendra
