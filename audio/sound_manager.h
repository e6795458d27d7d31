// SoundManager ("SoundManager"): background sounds and positioned effects from built-in clips, on
// the game manager object's audio source.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "framework/base.h"

namespace quendra {

class AudioClip;
class AudioSource;

class SoundManager : public Manager {
    QUENDRA_COMPONENT(SoundManager)
public:
    Ref<AudioSource> audio;
    // Clip path -> clip; entries stay for the manager's life.
    std::map<std::string, std::shared_ptr<AudioClip>> sounds;

    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
    bool CanPlayBackSound() const;
    bool CanPlaySoundEffect() const;
    // Starts `name` looping unless it already plays; with `canPlay` false stops and clears memory.
    void PlayBacksound(const std::string& name, bool canPlay);
    void Play(std::shared_ptr<AudioClip> clip, Vector3 position);

    void Start() override;

private:
    AudioSource* Source();
};

}  // namespace quendra
