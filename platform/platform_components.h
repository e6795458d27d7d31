// Registers the platform services' component types (the SDK bridge, push, the web view).
#pragma once

namespace quendra {
void RegisterPlatformComponents();
}
