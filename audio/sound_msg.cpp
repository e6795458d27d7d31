// Sound effects.
#include "audio/sound_msg.h"

#include "audio/audio_settings.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "framework/facade.h"
#include "resources/auto_resource_manager.h"

namespace quendra {
namespace {

// One clip per fixed source: a new effect cuts off the one before.
void PlayOnce(AudioSource* s, std::shared_ptr<AudioClip> clip) {
    // A null clip leaves the source untouched, so the effect already playing is not cut off by one
    // that was not found.
    if (!s || !clip) return;
    s->clip = std::move(clip);
    s->loop = false;
    s->Play();
}

}  // namespace

void SoundMsg::Awake() {
    instance = this;
    mAudioDic = {{EnButtonAudioType::EnButtonDian, "Audio/Audio_ui/ui_dan"},
                 {EnButtonAudioType::EnButtonXuan, "Audio/Audio_ui/ui_xzk"}};
    // The object's first audio source plays button and general effects, the second hero effects,
    // so a hero sound does not cut off a click. With a single source, source2 is null and
    // PlayHeroAudioEffect plays nothing.
    auto sources = gameObject()->GetComponents<AudioSource>();
    source1 = sources.size() > 0 ? sources[0] : nullptr;
    source2 = sources.size() > 1 ? sources[1] : nullptr;
    // On the first run the key is created as 0, which means on; a stored 1 disables both sources.
    if (!Settings::HasKey(AudioSettings::kSoundOn)) Settings::SetInt(AudioSettings::kSoundOn, 0);
    const bool on = Settings::GetInt(AudioSettings::kSoundOn) <= 0;
    for (auto* s : {source1.Get(), source2.Get()})
        if (s) s->SetEnabled(on);
}

AutoResourceManager* SoundMsg::ResMsg() {
    if (!resMsg) resMsg = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
    return resMsg.Get();
}

// Null when the resource manager is not there yet; the play methods then do nothing.
std::shared_ptr<AudioClip> SoundMsg::Clip(const std::string& abName, const std::string& resName) {
    AutoResourceManager* mgr = ResMsg();
    return mgr ? mgr->GetAudio(abName, resName, false) : nullptr;
}

void SoundMsg::PlayeButtonAudioEffect(EnButtonAudioType type) {
    std::string name = type == EnButtonAudioType::EnButtonXuan   ? "ui_xzk"
                       : type == EnButtonAudioType::EnButtonDian ? "ui_dan"
                                                                 : "";
    PlayOnce(source1.Get(), Clip(kButtonBundle, name));
}

void SoundMsg::PlayAudioEffect(const std::string& abName, const std::string& resName) {
    PlayOnce(source1.Get(), Clip(abName, resName));
}

void SoundMsg::PlayHeroAudioEffect(const std::string& abName, const std::string& resName) {
    PlayOnce(source2.Get(), Clip(abName, resName));
}

// Gives each clip a source of its own, so these sounds can overlap one another and the two fixed
// sources.
void SoundMsg::PlayBlendAudioEffect(const std::string& abName, const std::string& resName) {
    auto clip = Clip(abName, resName);
    if (!clip) return;
    auto* s = gameObject()->AddComponent<AudioSource>();
    // The sources set up in Awake do not cover this new one, so it takes the on/off state from the
    // stored setting.
    s->SetEnabled(Settings::GetInt(AudioSettings::kSoundOn) <= 0);
    // Drops the references whose sources are already destroyed; without this the list would grow
    // with each blended effect.
    std::erase_if(blendSource, [](const Ref<AudioSource>& r) { return !r; });
    blendSource.push_back(s);
    const float seconds = clip->length();
    // A disabled source stays silent; Play would only log that it cannot play.
    if (s->enabled()) PlayOnce(s, clip);
    // Removes only the added source, not the object, once the clip has had time to play: a clip of
    // 1.5 s keeps it for 1.5 s. A disabled source is removed the same way.
    World::Get().Destroy(s, seconds);
}

void SoundMsg::Active(bool isActive) {
    for (auto* s : {source1.Get(), source2.Get()})
        if (s) s->SetEnabled(isActive);
    // Stored inverted: Active(false) writes 1, which Awake reads back as off.
    Settings::SetInt(AudioSettings::kSoundOn, isActive ? 0 : 1);
}

void SoundMsg::SetVolume(float volume) {
    for (auto* s : {source1.Get(), source2.Get()})
        if (s) s->SetVolume(volume);
    Settings::SetFloat(AudioSettings::kSoundVolume, volume);
}

}  // namespace quendra
