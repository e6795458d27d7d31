// Track bookkeeping and crossing detection.
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace quendra {
namespace {

// One update never reports more loops than this (a huge time step on a tiny animation).
constexpr int64_t kMaxLoopsPerUpdate = 1000;

}  // namespace

// Plays animations on numbered tracks, each holding a current entry with a linked queue behind it.
// Update moves track times forward and collects notes for starts, ends, events and completions;
// Drain then hands them to the listeners, after the tracks have changed. Apply is a separate step
// that poses a skeleton from the resulting times. Entries share ownership of the skeleton data, so
// their animation pointer stays valid even if a caller keeps an entry longer than the state.
float TrackEntry::animationTime() const {
    float d = animation_->duration;
    if (d <= 0) return 0;
    if (loop) return std::fmod(trackTime_, d);
    return std::min(trackTime_, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const Animation& animation, bool loop) {
    auto e = std::make_shared<TrackEntry>();
    e->data_ = data_;
    e->animation_ = &animation;
    e->track_ = track;
    e->loop = loop;
    return e;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* anim = data_ && track >= 0 ? data_->FindAnimation(name) : nullptr;
    if (!anim) return nullptr;
    // Using track 3 when only track 0 exists leaves tracks 1 and 2 null, so code that walks the
    // tracks must test each entry.
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    // The note shares ownership of the old entry, which keeps it alive until its End is delivered.
    if (auto old = tracks_[track]) notes_.push_back({Kind::End, old, {}});
    auto e = NewEntry(track, *anim, loop);
    tracks_[track] = e;
    notes_.push_back({Kind::Start, e, {}});
    Drain();
    return e;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* anim = data_ && track >= 0 ? data_->FindAnimation(name) : nullptr;
    if (!anim) return nullptr;
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
    auto e = NewEntry(track, *anim, loop);
    if (!tracks_[track]) {
        // With no entry to wait for, the delay is counted down by Advance; a negative one means
        // starting at once.
        e->delay_ = std::max(delay, 0.0f);
        tracks_[track] = e;
        notes_.push_back({Kind::Start, e, {}});
        Drain();
        return e;
    }
    TrackEntry* last = tracks_[track].get();
    while (last->next_) last = last->next_.get();
    if (delay <= 0) {
        float d = last->animation_->duration;
        float end = d;
        // A 2 s loop at track time 5 next completes at 2 * (floor(2.5) + 1) = 6, so a delay of
        // -0.5 gives 5.5. An entry that does not loop ends at its duration, or now if it is
        // already past that.
        if (last->loop && d > 0) end = d * (std::floor(last->trackTime_ / d) + 1);
        else if (!last->loop) end = std::max(d, last->trackTime_);
        delay = std::max(end + delay, 0.0f);
    }
    e->startAt_ = delay;
    last->next_ = e;
    return e;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    return track >= 0 && track < static_cast<int>(tracks_.size()) ? tracks_[track] : nullptr;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
    notes_.push_back({Kind::End, tracks_[track], {}});
    // Queued entries are dropped without notes, as they never started.
    tracks_[track]->next_ = nullptr;
    tracks_[track] = nullptr;
    Drain();
}

void AnimationState::ClearTracks() {
    for (auto& e : tracks_)
        if (e) {
            notes_.push_back({Kind::End, e, {}});
            e->next_ = nullptr;
            e = nullptr;
        }
    tracks_.clear();
    Drain();
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    // No listener runs until all tracks have advanced, so the track list cannot change during this
    // loop.
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) Advance(i, delta, 0);
    Drain();
}

void AnimationState::Advance(int track, float delta, int depth) {
    std::shared_ptr<TrackEntry> e = tracks_[track];
    if (!e) return;
    if (e->delay_ > 0) {
        e->delay_ -= delta;
        if (e->delay_ > 0) return;
        // The overshoot is time left to play: 0.1 s of delay and a 0.25 s step leave 0.15 s.
        delta = -e->delay_;
        e->delay_ = 0;
    }
    float to = e->trackTime_ + delta * e->timeScale;
    if (auto n = e->next_; n && to >= n->startAt_ && depth < 64) {
        // If the start time has already passed, the handover happens at the current track time
        // instead of going back.
        float at = std::max(n->startAt_, e->trackTime_);
        // The old entry's last events must be queued before its End.
        QueueCrossings(e, at);
        e->trackTime_ = at;
        // Converts leftover track time back to seconds: with timeScale 2, to = 5 and at = 4 leave
        // 0.5 s, which the next entry scales by its own timeScale.
        float left = e->timeScale > 0 ? (to - at) / e->timeScale : 0;
        e->next_ = nullptr;
        tracks_[track] = n;
        notes_.push_back({Kind::End, e, {}});
        notes_.push_back({Kind::Start, n, {}});
        // One long step can run through several short entries; after 64 handovers the current
        // entry takes the rest of the step.
        Advance(track, left, depth + 1);
        return;
    }
    QueueCrossings(e, to);
    e->trackTime_ = to;
}

void AnimationState::QueueCrossings(const std::shared_ptr<TrackEntry>& e, double to) {
    const double from = e->reported_;
    // Time that moved backwards reports nothing and leaves reported_ alone, so nothing repeats
    // when it comes forward again.
    if (to < from) return;
    const Animation& a = *e->animation_;
    const double d = a.duration;
    auto event = [&](const Event& ev) { notes_.push_back({Kind::Event, e, ev}); };
    auto complete = [&] {
        ++e->completions_;
        notes_.push_back({Kind::Complete, e, {}});
    };
    if (d <= 0) {
        // Zero length: everything sits at time 0; a loop passes it again on every update.
        bool first = from < 0 && to >= 0;
        if (first || (e->loop && to > from)) {
            for (const auto& ev : a.events) event(ev);
            complete();
        }
    } else if (!e->loop) {
        for (const auto& ev : a.events)
            if (ev.time > from && ev.time <= to) event(ev);
        if (d > from && d <= to) complete();
    } else {
        // With d = 2, from = 1.5 and to = 4.5, loops 0 to 2 are visited: completions fall at 2 and
        // 4, and an event at 0.5 fires at 2.5 and 4.5.
        int64_t first = from < 0 ? 0 : static_cast<int64_t>(std::floor(from / d));
        int64_t last = static_cast<int64_t>(std::floor(to / d));
        // When the cap applies, the oldest loops go unreported and the latest are kept.
        first = std::max(first, last - kMaxLoopsPerUpdate);
        for (int64_t k = first; k <= last; ++k) {
            for (const auto& ev : a.events) {
                double p = k * d + ev.time;
                if (p > from && p <= to) event(ev);
            }
            double end = (k + 1) * d;
            // Checked after the loop's own events, so an event at the very end precedes the
            // completion, and the next loop's event at time 0 follows it.
            if (end > from && end <= to) complete();
        }
    }
    e->reported_ = to;
}

void AnimationState::Apply(Skeleton& skeleton) const {
    for (const auto& e : tracks_)
        if (e && e->delay_ <= 0) e->animation_->Apply(skeleton, e->animationTime());
}

void AnimationState::Drain() {
    // A listener that changes tracks queues more notes and returns here at once; the outer loop
    // delivers them after those already waiting, so callbacks do not nest.
    if (draining_) return;
    draining_ = true;
    while (!notes_.empty()) {
        Note n = std::move(notes_.front());
        notes_.pop_front();
        // A copy: listeners may add or remove listeners.
        auto listeners = listeners_;
        for (const auto& l : listeners) {
            if (l.kind != n.kind) continue;
            bool removed = std::none_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
            if (removed) continue;  // removed by an earlier listener of this note
            if (n.kind == Kind::Event) l.event(*n.entry, n.event);
            else l.track(*n.entry);
        }
    }
    draining_ = false;
}

int AnimationState::AddListener(Listener l) {
    // Ids count up and are not reused after removal, so an old id cannot remove a newer listener.
    l.id = nextListener_++;
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
}

int AnimationState::OnStart(TrackCallback cb) { return AddListener({0, Kind::Start, std::move(cb), {}}); }
int AnimationState::OnEnd(TrackCallback cb) { return AddListener({0, Kind::End, std::move(cb), {}}); }
int AnimationState::OnComplete(TrackCallback cb) { return AddListener({0, Kind::Complete, std::move(cb), {}}); }
int AnimationState::OnEvent(EventCallback cb) { return AddListener({0, Kind::Event, {}, std::move(cb)}); }

void AnimationState::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

}  // namespace quendra
