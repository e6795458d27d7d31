// Effect length from its particle systems, and destruction after it.
#include "characters/effect_delay_destroy.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace quendra {

// Measures how long an effect's particle systems play and destroys the object once that much
// fixed-step time has been counted. Awake stores the measurement once, and FixedUpdate adds up
// time against it, so systems added later do not change the lifetime.
EffectDelayDestroy::EffectDelaStruct EffectDelayDestroy::ParticleSystemLength(const Transform* transform) {
    EffectDelaStruct result;
    if (!transform) return result;
    for (const ParticleSystem* ps : transform->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        if (!ps->emissionEnabled) continue;
        if (ps->loop) return {true, -1};
        // With no rate over time, the duration is left out: delay 0.5, duration 5 and lifetime 2
        // give 2.5, while a positive rate gives 5.5.
        const float length = ps->rateOverTime <= 0 ? ps->startDelay + ps->startLifetime
                                                   : ps->startDelay + std::max(ps->duration, ps->startLifetime);
        result.destroyTime = std::max(result.destroyTime, length);
    }
    return result;
}

void EffectDelayDestroy::Awake() {
    const EffectDelaStruct s = ParticleSystemLength(transform());
    isLoop = s.isLoop;
    destroyTime = s.destroyTime;
}

void EffectDelayDestroy::FixedUpdate() {
    // Must come before the time test, because a looping effect's -1 would count as already
    // expired.
    if (isLoop) return;
    curTime += Time::fixedDeltaTime();
    // An effect without any counted system has length 0 and goes on its first fixed step.
    if (curTime >= destroyTime) World::Get().Destroy(gameObject());
}

}  // namespace quendra
