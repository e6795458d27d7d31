// Registers the skeleton renderer and animation for templates (and scripts, by type name).
#pragma once

namespace quendra {
void RegisterSkeletonComponents();
}
