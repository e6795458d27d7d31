// Audio set-up.
#include "audio/audio_setup.h"

#include "audio/music_msg.h"
#include "audio/sound_manager.h"
#include "audio/sound_msg.h"
#include "engine/core/component_registry.h"
#include "framework/manager_list.h"

namespace quendra {

// Makes the audio components known to the component registry, with Manager recorded as the base of
// SoundManager, and provides SoundManager for the manager slot of that name.
void RegisterSoundComponents() {
    ComponentRegistry::Register<MusicMsg>();
    ComponentRegistry::Register<SoundMsg>();
    ComponentRegistry::Register<SoundManager>().base<Manager>();
    ManagerList::Provide<SoundManager>("SoundManager");
}

}  // namespace quendra
