// SoundMsg: short effects on two fixed channels (interface, characters) and any number of
// overlapping one-shot channels that remove themselves.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/shell_context.h"

namespace quendra {

class AudioClip;
class AudioSource;
class AutoResourceManager;

enum class EnButtonAudioType { EnButtonNone = 0, EnButtonDian = 1, EnButtonXuan = 2 };

class SoundMsg : public Component {
    QUENDRA_COMPONENT(SoundMsg)
public:
    static constexpr const char* kButtonBundle = "Audio_ui";

    static SoundMsg* Instance() { return instance.Get(); }

    std::map<EnButtonAudioType, std::string> mAudioDic;
    Ref<AudioSource> source1;  // interface and general effects
    Ref<AudioSource> source2;  // character voices and effects
    std::vector<Ref<AudioSource>> blendSource;

    void PlayeButtonAudioEffect(EnButtonAudioType type);
    void PlayAudioEffect(const std::string& abName, const std::string& resName);
    void PlayHeroAudioEffect(const std::string& abName, const std::string& resName);
    // On a new source of its own, removed after the clip's length; silent while "SoundOn" is 1.
    void PlayBlendAudioEffect(const std::string& abName, const std::string& resName);
    // Persists the choice in "SoundOn".
    void Active(bool isActive);
    void SetVolume(float volume);

    void Awake() override;

private:
    AutoResourceManager* ResMsg();
    std::shared_ptr<AudioClip> Clip(const std::string& abName, const std::string& resName);

    struct InstanceState {
        Ref<SoundMsg> instance;
    };
    static inline Ref<SoundMsg>& instance = ShellContext::State<InstanceState>().instance;
    Ref<AutoResourceManager> resMsg;
};

}  // namespace quendra
