// AudioSource: plays clips as a data model whose timing is real. The main clip (Play) advances with
// the frame's unscaled delta x pitch, loops or stops at its end; one-shots (PlayOneShot) play over
// it. Every playback is kept as a record of what was played, how loud and for how long, so tests and
// tools can tell what the player would have heard.
//
// As on the device, a disabled source (or one on an inactive object) does not play: Play logs
// "Can not play a disabled audio source" and nothing is recorded; disabling a playing source stops it.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class AudioClip;

struct AudioPlayRecord {
    std::string clipName;
    std::shared_ptr<AudioClip> clip;
    bool oneShot = false;
    bool loop = false;
    float volume = 1;     // the source's volume times the one-shot's scale, when it started
    bool audible = true;  // not muted, volume above 0
    double startedAt = 0;  // Time::unscaledTime() when it started
    float playedSeconds = 0;  // clip seconds played so far (across loops)
    bool finished = false;  // ended, stopped or cut off by the next Play
};

class AudioSource : public Component {
    QUENDRA_COMPONENT(AudioSource)
public:
    static constexpr size_t kHistoryLimit = 256;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float pitch = 1;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1

    // Restarts the clip from the start (replacing whatever the main clip was playing).
    void Play();
    void Stop();  // the main clip and every one-shot
    void Pause();
    void UnPause();
    // Plays `clip` once over the main clip at volume x `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    // True while the main clip or a one-shot plays (paused counts as not playing).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Position in the main clip, seconds.
    float time() const { return time_; }
    void SetTime(float seconds);

    // Oldest first; finished records beyond kHistoryLimit are dropped.
    const std::deque<AudioPlayRecord>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }

    // A new object "One shot audio" at `position` that plays `clip` once and is destroyed after it.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    AudioPlayRecord& Record(const std::shared_ptr<AudioClip>& c, bool oneShot, float volumeScale);
    void FinishMain();

    float volume_ = 1;
    float time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    // A deque keeps references to its other elements when one end changes; only finished records
    // are dropped, so the pointers below stay valid.
    std::deque<AudioPlayRecord> history_;
    AudioPlayRecord* main_ = nullptr;
    std::vector<AudioPlayRecord*> oneShots_;
};

// AudioListener: the ears of the scene; its volume and pause apply to everything heard.
class AudioListener : public Component {
    QUENDRA_COMPONENT(AudioListener)
public:
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v < 0 ? 0 : v > 1 ? 1 : v; }
    static bool pause() { return pause_; }
    static void SetPause(bool p) { pause_ = p; }

private:
    static inline float volume_ = 1;
    static inline bool pause_ = false;
};

}  // namespace quendra
