// Registers every component type of the content modules (renderers, particles, audio, skeletons).
#pragma once

namespace quendra {
void RegisterContentComponents();
}
