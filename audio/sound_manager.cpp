// Framework sound manager.
#include "audio/sound_manager.h"

#include "audio/audio_settings.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "scripting/call_bridge.h"

namespace quendra {

void SoundManager::Start() { (void)Source(); }

AudioSource* SoundManager::Source() {
    if (AudioSource* s = audio.Get()) return s;
    AudioSource* s = gameObject()->GetComponent<AudioSource>();
    if (!s) {
        // The carrier's template may come without one; background sound needs a source of its own.
        s = gameObject()->AddComponent<AudioSource>();
        s->playOnAwake = false;
    }
    audio = s;
    return s;
}

std::shared_ptr<AudioClip> SoundManager::LoadAudioClip(const std::string& path) {
    if (auto it = sounds.find(path); it != sounds.end()) return it->second;
    auto clip = Resources::Load<AudioClip>(path);
    if (clip) sounds.emplace(path, clip);
    return clip;
}

bool SoundManager::CanPlayBackSound() const { return Settings::GetInt(AudioSettings::kBackSound, 1) == 1; }
bool SoundManager::CanPlaySoundEffect() const { return Settings::GetInt(AudioSettings::kSoundEffect, 1) == 1; }

void SoundManager::PlayBacksound(const std::string& name, bool canPlay) {
    AudioSource* s = Source();
    auto stop = [s] {
        s->Stop();
        s->clip = nullptr;
        Util::ClearMemory();
    };
    // The playing clip is `name` only when it is the clip loaded for that path: a name test
    // would take "Sound/bg_main" for a playing "Sound/bg".
    auto wanted = sounds.find(name);
    if (s->clip && wanted != sounds.end() && wanted->second == s->clip) {
        if (!canPlay) stop();
        return;
    }
    if (!canPlay) return stop();
    s->loop = true;
    s->clip = LoadAudioClip(name);
    s->Play();
}

void SoundManager::Play(std::shared_ptr<AudioClip> clip, Vector3 position) {
    if (!CanPlaySoundEffect() || !clip) return;
    AudioSource::PlayClipAtPoint(std::move(clip), position);
}

}  // namespace quendra
