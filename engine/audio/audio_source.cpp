// Audio playback timing and records.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace quendra {

// Models playback as records whose played time is moved on by Update, with no sound output here.
// Play and PlayOneShot add a record through Record and keep a pointer to it; Update advances those
// records and marks them finished at the clip's end. Stop, which OnDisable also calls, finishes
// them early. The pointers stay usable because trimming removes only finished records from the
// front of the history.
void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

AudioPlayRecord& AudioSource::Record(const std::shared_ptr<AudioClip>& c, bool oneShot, float volumeScale) {
    AudioPlayRecord r;
    r.clipName = c->name;
    r.clip = c;
    r.oneShot = oneShot;
    // A one-shot never loops, even when the source's loop flag is set.
    r.loop = !oneShot && loop;
    r.volume = volume_ * volumeScale;
    // Volume and mute are sampled once here, so changing them later does not alter a record
    // already made.
    r.audible = !mute && r.volume > 0;
    r.startedAt = Time::unscaledTime();
    history_.push_back(std::move(r));
    // Trimming stops at the first unfinished record, so a long loop at the front can hold the
    // history above its limit. The new record is unfinished and therefore survives.
    AudioPlayRecord& added = history_.back();
    while (history_.size() > kHistoryLimit && history_.front().finished) history_.pop_front();
    return added;
}

void AudioSource::FinishMain() {
    if (main_) main_->finished = true;
    main_ = nullptr;
    playing_ = false;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!clip) return;
    // The old record must be finished before Record runs, since main_ is about to point at the new
    // one.
    FinishMain();
    time_ = 0;
    paused_ = false;
    playing_ = true;
    main_ = &Record(clip, false, 1);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!oneShot) return;
    oneShots_.push_back(&Record(oneShot, true, volumeScale));
}

void AudioSource::Stop() {
    FinishMain();
    for (auto* r : oneShots_) r->finished = true;
    oneShots_.clear();
    time_ = 0;
    paused_ = false;
}

void AudioSource::Pause() {
    if (isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

// A paused source reports false even though its main clip and one-shots are kept for UnPause.
bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::SetTime(float seconds) {
    // Without a clip the length is 0, so the position can only be 0.
    float len = clip ? clip->length() : 0;
    time_ = std::clamp(seconds, 0.0f, len);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip && !playing_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    // The listener's pause holds back every source without touching its own paused_ flag.
    if (paused_ || AudioListener::pause() || (!playing_ && oneShots_.empty())) return;
    // A negative pitch counts as 0: the clip stands still and does not run backwards.
    float dt = Time::unscaledDeltaTime() * std::max(pitch, 0.0f);
    if (playing_ && main_) {
        float len = main_->clip ? main_->clip->length() : 0;
        time_ += dt;
        main_->playedSeconds += dt;
        if (time_ >= len) {
            if (main_->loop && len > 0) {
                // The overshoot carries into the next round: with a 2 s clip, 1.9 + 0.3 = 2.2
                // wraps to 0.2. playedSeconds keeps the full sum across loops.
                time_ = std::fmod(time_, len);
            } else {
                // For the same numbers without looping, 0.2 is taken off again, so a clip played
                // from its start records 2.0 s.
                main_->playedSeconds -= time_ - len;  // it stopped at the clip's end, not at the frame's
                time_ = 0;
                FinishMain();
            }
        }
    }
    for (auto* r : oneShots_) {
        float len = r->clip ? r->clip->length() : 0;
        r->playedSeconds = std::min(r->playedSeconds + dt, len);
        if (r->playedSeconds >= len) r->finished = true;
    }
    // Pointers go in the same update that finishes their records, before a later Record call can
    // drop those records.
    std::erase_if(oneShots_, [](const AudioPlayRecord* r) { return r->finished; });
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, Vector3 position, float volume) {
    if (!c) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = c;
    source->SetVolume(volume);
    // The clip is assigned after AddComponent, so playback is started explicitly here.
    source->Play();
    // Destroy counts game time; the clip plays in real time.
    World::Get().Destroy(go, c->length() * std::max(Time::timeScale(), 0.01f));
    return source;
}

}  // namespace quendra
