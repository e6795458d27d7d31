// MusicMsg: the one looping background track, on the audio source of its object.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/shell_context.h"

namespace quendra {

class AudioSource;
class AutoResourceManager;

class MusicMsg : public Component {
    QUENDRA_COMPONENT(MusicMsg)
public:
    static constexpr const char* kLoadingClip = "FristLoad/Audio/sy_bgm";

    // The most recently created one.
    static MusicMsg* Instance() { return instance.Get(); }

    Ref<AudioSource> source;

    void PlayerLoadingAudioEffect();
    // Replaces the current track with the bundle's clip, if it has one.
    void PlayerAudioEffect(const std::string& abName, const std::string& resName);
    // Persists the choice in "MusicOn".
    void Active(bool isActive);
    void SetVolume(float volume);

    void Awake() override;

private:
    AutoResourceManager* ResMsg();

    struct InstanceState {
        Ref<MusicMsg> instance;
    };
    static inline Ref<MusicMsg>& instance = ShellContext::State<InstanceState>().instance;
    Ref<AutoResourceManager> resMsg;
};

}  // namespace quendra
