// Registers the renderers and the particle system for templates (and scripts, by type name).
#pragma once

namespace quendra {
void RegisterRenderComponents();
}
