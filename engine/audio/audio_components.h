// Registers the audio source and listener for templates (and scripts, by type name).
#pragma once

namespace quendra {
void RegisterAudioComponents();
}
