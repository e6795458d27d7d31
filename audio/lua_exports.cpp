// Script exports of the audio subsystem.
#include "audio/exports.h"

#include <string>

#include "audio/music_msg.h"
#include "audio/sound_manager.h"
#include "audio/sound_msg.h"
#include "engine/audio/audio_clip.h"
#include "engine/lua/binding.h"
#include "resources/script_asset.h"

namespace quendra {

// Publishes the audio components and the button sound enum to Lua under "Quendra". Most methods
// are bound straight to their C++ members. Clips are the exception: LoadAudioClip hands its result
// out through ForScript, and Play takes a ScriptAsset and casts its asset back to an AudioClip
// before the manager sees it.
void open_audio(LuaState& L) {
    using Str = const std::string&;
    // The getter reads the instance when it is called, so a script that asks again after a new
    // MusicMsg was created gets the new one. SoundMsg below works the same way.
    ObjectClass<MusicMsg, Component>(L, "Quendra", "MusicMsg")
        .staticProperty("Instance", [] { return Ref<MusicMsg>(MusicMsg::Instance()); })
        .method("PlayerLoadingAudioEffect", &MusicMsg::PlayerLoadingAudioEffect)
        .method("PlayerAudioEffect", &MusicMsg::PlayerAudioEffect)
        .method("Active", &MusicMsg::Active)
        .method("SetVolume", &MusicMsg::SetVolume);

    Enum(L, "Quendra", "EnButtonAudioType")
        .value("EnButtonNone", EnButtonAudioType::EnButtonNone)
        .value("EnButtonDian", EnButtonAudioType::EnButtonDian)
        .value("EnButtonXuan", EnButtonAudioType::EnButtonXuan);
    ObjectClass<SoundMsg, Component>(L, "Quendra", "SoundMsg")
        .staticProperty("Instance", [] { return Ref<SoundMsg>(SoundMsg::Instance()); })
        .method("PlayeButtonAudioEffect", &SoundMsg::PlayeButtonAudioEffect)
        .method("PlayAudioEffect", &SoundMsg::PlayAudioEffect)
        .method("PlayHeroAudioEffect", &SoundMsg::PlayHeroAudioEffect)
        .method("PlayBlendAudioEffect", &SoundMsg::PlayBlendAudioEffect)
        .method("Active", &SoundMsg::Active)
        .method("SetVolume", &SoundMsg::SetVolume);

    // No Instance property here, unlike the two classes above.
    ObjectClass<SoundManager, Component>(L, "Quendra", "SoundManager")
        .method("LoadAudioClip", [](SoundManager& m, Str path) { return ForScript(m.LoadAudioClip(path)); })
        .method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        .method("PlayBacksound", &SoundManager::PlayBacksound)
        .method("Play", [](SoundManager& m, const ScriptAsset& clip, Vector3 position) {
            // SoundManager::Play does nothing for an empty clip or while sound effects are
            // switched off, so neither case needs a test here.
            m.Play(AssetCast<AudioClip>(clip.asset), position);
        });
}

}  // namespace quendra
