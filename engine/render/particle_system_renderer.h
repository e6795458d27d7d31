// ParticleSystemRenderer: draws its object's particle system; bounds are the live particles'.
#pragma once

#include "engine/render/renderer.h"

namespace quendra {

class ParticleSystemRenderer : public Renderer {
    QUENDRA_COMPONENT(ParticleSystemRenderer)
public:
    Bounds bounds() const override;
};

}  // namespace quendra
