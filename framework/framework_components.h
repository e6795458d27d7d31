// Registers the framework's component types for templates and scripts.
#pragma once

namespace quendra {
void RegisterFrameworkComponents();
}
