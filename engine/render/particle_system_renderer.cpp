// Particle renderer bounds.
#include "engine/render/particle_system_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

namespace quendra {

// Uses the sibling ParticleSystem's box as it stands, since particles already live in world space;
// without one, Renderer::bounds() answers.
Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = gameObject() ? gameObject()->GetComponent<ParticleSystem>() : nullptr;
    return ps ? ps->particleBounds() : Renderer::bounds();
}

}  // namespace quendra
