// Opens the resource subsystem in the shell: its component types, its manager slot, its reset step.
#pragma once

namespace quendra {
void RegisterResourceComponents();
}
