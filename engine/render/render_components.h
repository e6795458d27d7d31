// Registers the renderers, the camera and the particle system for templates (and scripts, by type
// name).
#pragma once

namespace quendra {
void RegisterRenderComponents();
// The camera alone: interface roots carry one, so the toolkit registers it too.
void RegisterCameraComponent();
}  // namespace quendra
