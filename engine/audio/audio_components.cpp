// Audio component types and their template fields.
#include "engine/audio/audio_components.h"

#include "engine/assets/asset_field.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

namespace quendra {

// Makes the two audio components known to the registry, with the source's template fields. Volume
// is bound through its setter, so a template value of 1.5 is stored as 1, while the other fields
// are bound directly.
void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioSource>()
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("pitch", &AudioSource::pitch)
        .property("volume", &AudioSource::volume, &AudioSource::SetVolume);
    ComponentRegistry::Register<AudioListener>();
}

}  // namespace quendra
