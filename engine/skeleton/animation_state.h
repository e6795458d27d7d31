// Animation state: tracks of animations played on a skeleton, with start, end, completion and event
// notifications as time advances.
//
// Crossings: a track's events and completions are reported for the time span each update crosses,
// (last reported, now], so each fires exactly once per pass — a looping animation reports its events
// and one completion per loop, however many loops one update spans; events at time 0 fire on the
// first update. Notifications are delivered after the update, in time order, so a listener may set,
// add or clear animations (even on the same track) safely. A zero-length looping animation
// completes once per update.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_data.h"

namespace quendra {

class Skeleton;

class TrackEntry {
public:
    int trackIndex() const { return track_; }
    const Animation& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    bool loop = false;
    float timeScale = 1;

    // Seconds played (scaled by timeScale), from 0 when the entry started.
    float trackTime() const { return trackTime_; }
    // Seconds left before it starts (AddAnimation on an empty track with a delay).
    float delay() const { return delay_; }
    // Where in the animation the pose is taken: looped, or held at the end.
    float animationTime() const;
    // Completions reported so far.
    int completionCount() const { return completions_; }
    const std::shared_ptr<TrackEntry>& next() const { return next_; }

private:
    friend class AnimationState;
    std::shared_ptr<const SkeletonData> data_;  // keeps `animation_` alive
    const Animation* animation_ = nullptr;
    int track_ = 0;
    float trackTime_ = 0;
    float delay_ = 0;
    float startAt_ = 0;    // queued: the previous entry's track time at which this one takes over
    double reported_ = -1;  // track time up to which events and completions were reported
    int completions_ = 0;
    std::shared_ptr<TrackEntry> next_;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Plays `name` on `track` now, replacing what played there (and anything queued). Null, with
    // nothing changed, when the skeleton has no animation of that name.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // Queues `name` after the track's last entry. delay > 0: start that many seconds into it;
    // delay <= 0: at its next completion, plus delay. Null when there is no such animation.
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay);
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }
    void ClearTrack(int track);
    void ClearTracks();

    // Advances every track by `delta` seconds (times this state's timeScale) and reports crossings.
    void Update(float delta);
    // Poses the skeleton from every started track, lowest track first (higher tracks win).
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;

    using TrackCallback = std::function<void(TrackEntry&)>;
    using EventCallback = std::function<void(TrackEntry&, const Event&)>;
    int OnStart(TrackCallback cb);
    int OnEnd(TrackCallback cb);
    int OnComplete(TrackCallback cb);
    int OnEvent(EventCallback cb);
    void RemoveListener(int id);

private:
    enum class Kind { Start, End, Complete, Event };
    struct Note {
        Kind kind;
        std::shared_ptr<TrackEntry> entry;
        Event event;
    };
    struct Listener {
        int id;
        Kind kind;
        TrackCallback track;
        EventCallback event;
    };
    std::shared_ptr<TrackEntry> NewEntry(int track, const Animation& animation, bool loop);
    void Advance(int track, float delta, int depth);
    void QueueCrossings(const std::shared_ptr<TrackEntry>& e, double to);
    void Drain();
    int AddListener(Listener l);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::deque<Note> notes_;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
    bool draining_ = false;
};

}  // namespace quendra
