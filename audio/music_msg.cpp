// Background music.
#include "audio/music_msg.h"

#include "audio/audio_settings.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "framework/facade.h"
#include "resources/auto_resource_manager.h"

namespace quendra {
namespace {

// Plays one looping track on the object's audio source and keeps the on/off choice and the volume
// in Settings. Both play methods fetch a clip, from the built-in resources or from a bundle
// through the resource manager, and pass it here. A null source or clip changes nothing, so the
// current track plays on when a clip is not found.
void PlayLooping(AudioSource* s, std::shared_ptr<AudioClip> clip) {
    if (!s || !clip) return;
    s->clip = std::move(clip);
    s->loop = true;
    s->Play();
}

}  // namespace

void MusicMsg::Awake() {
    instance = this;
    source = gameObject()->GetComponent<AudioSource>();
    if (!Settings::HasKey(AudioSettings::kMusicOn)) Settings::SetInt(AudioSettings::kMusicOn, 0);
    // The key holds an "off" flag: 0 enables the source, 1 disables it.
    if (AudioSource* s = source.Get()) s->SetEnabled(Settings::GetInt(AudioSettings::kMusicOn) <= 0);
}

// Looked up on first use and again while the reference is empty, so a manager added after Awake is
// still found.
AutoResourceManager* MusicMsg::ResMsg() {
    if (!resMsg) resMsg = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
    return resMsg.Get();
}

void MusicMsg::PlayerLoadingAudioEffect() { PlayLooping(source.Get(), Resources::Load<AudioClip>(kLoadingClip)); }

void MusicMsg::PlayerAudioEffect(const std::string& abName, const std::string& resName) {
    AutoResourceManager* mgr = ResMsg();
    if (!mgr) return;
    PlayLooping(source.Get(), mgr->GetAudio(abName, resName, true));
}

void MusicMsg::Active(bool isActive) {
    if (AudioSource* s = source.Get()) s->SetEnabled(isActive);
    Settings::SetInt(AudioSettings::kMusicOn, isActive ? 0 : 1);
}

void MusicMsg::SetVolume(float volume) {
    if (AudioSource* s = source.Get()) s->SetVolume(volume);
    Settings::SetFloat(AudioSettings::kMusicVolume, volume);
}

}  // namespace quendra
