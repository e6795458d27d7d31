// Renderer component types and their template fields.
#include "engine/render/render_components.h"

#include "engine/assets/asset_field.h"
#include "engine/core/type_description.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace quendra {

// Maps names used in templates to members of the camera, the renderers and the particle system. A
// registration is a chain: field() ties a name to a public data member, property() ties one to a
// getter and setter pair, and base<Renderer>() ties a type to Renderer, whose shared names are
// listed once. The names are strings, so renaming a C++ member leaves the template name as it was.
QUENDRA_DESCRIBE_ENUM(CameraClearFlags, "SolidColor", "Depth", "Nothing")

void RegisterCameraComponent() {
    ComponentRegistry::Register<Camera>()
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("orthographicSize", &Camera::orthographicSize);
}

void RegisterRenderComponents() {
    RegisterCameraComponent();
    // Properties hand over the setters, since the values are not public members as the camera's
    // are. "materials" goes through the shared list, not through Renderer::material(), which would
    // give the renderer its own copy.
    ComponentRegistry::Register<Renderer>()
        .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::SetSortingLayerName)
        .property("sortingOrder", &Renderer::sortingOrder, &Renderer::SetSortingOrder)
        .property("receiveShadows", &Renderer::receiveShadows, &Renderer::SetReceiveShadows)
        .property("materials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials);
    ComponentRegistry::Register<MeshRenderer>().base<Renderer>();
    ComponentRegistry::Register<SpriteRenderer>()
        .base<Renderer>()
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
    ComponentRegistry::Register<ParticleSystemRenderer>().base<Renderer>();
    // Only the public settings are listed. Run state such as the clock, the emission carry and the
    // live particles stays private to the component and has no template name.
    ComponentRegistry::Register<ParticleSystem>()
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("startDelay", &ParticleSystem::startDelay)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .field("rateOverTime", &ParticleSystem::rateOverTime);
}

}  // namespace quendra
