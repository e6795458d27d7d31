// Buff effect handle.
#include "characters/buff_ctrl.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace quendra {

// Finds the effect's particle system once on waking, on its own object or else its first child,
// and keeps it for the playback calls, which do nothing if there is none. Clear destroys the whole
// object, this component included.
void BuffCtrl::Awake() {
    ParticleSystem* ps = gameObject()->GetComponent<ParticleSystem>();
    if (!ps && transform()->childCount() > 0) ps = transform()->GetChild(0)->gameObject()->GetComponent<ParticleSystem>();
    mPs = ps;
}

void BuffCtrl::Play() {
    if (ParticleSystem* ps = mPs.Get()) ps->Play();
}

void BuffCtrl::Pause() {
    if (ParticleSystem* ps = mPs.Get()) ps->Pause();
}

void BuffCtrl::RePlay() {
    ParticleSystem* ps = mPs.Get();
    if (!ps) return;
    ps->Stop();
    ps->Play();
}

void BuffCtrl::Clear() { World::Get().Destroy(gameObject()); }

}  // namespace quendra
