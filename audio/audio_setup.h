// Opens the audio subsystem in the shell: its component types and its manager slot.
#pragma once

namespace quendra {
void RegisterSoundComponents();
}
