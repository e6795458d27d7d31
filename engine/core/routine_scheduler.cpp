// Routine stepping.
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace quendra {
namespace {
// Steps coroutines at set points of the frame. Start resumes a routine until its first wait, the
// awaiter records that wait on the root promise, and the phase functions later ask Ready which
// entries may go on. Ending, failing or losing the owner only marks an entry stopped; Sweep
// removes marked entries and destroys their frames once running_ is back to zero. This counter
// numbers the end-of-frame phases, so a wait can tell a later phase from the one it began in.
uint64_t gEndOfFramePhase = 0;
}

namespace detail {
// A nested routine suspends through its own promise, but leaf and wait are stored on the root,
// since the scheduler holds only the root handle and must learn which inner frame to resume.
void BeginWait(RoutinePromiseBase& promise, std::coroutine_handle<> h, RoutineWait wait) {
    auto* root = promise.root;
    root->leaf = h;
    root->wait = std::move(wait);
}
void WaitAwaiter::Suspend(RoutinePromiseBase& promise, std::coroutine_handle<> h) {
    RoutineWait w;
    w.kind = kind;
    w.frame = Time::frameCount();
    switch (kind) {
        case WaitKind::EndOfFrame: w.eofPhase = RoutineScheduler::CurrentEndOfFramePhase(); break;
        case WaitKind::Seconds: w.until = Time::time() + seconds; break;
        case WaitKind::Realtime:
            w.until = Time::realtimeSinceStartup() + seconds;
            w.realtime.emplace();
            break;
        case WaitKind::Until:
            if (condition) {
                // The awaiter owns the heap-allocated condition; once moved into the wait it is
                // freed and nulled, so it cannot be freed twice.
                w.condition = std::move(*condition);
                delete condition;
                condition = nullptr;
            }
            break;
        default: break;
    }
    BeginWait(promise, h, std::move(w));
}
}  // namespace detail

uint64_t RoutineScheduler::CurrentEndOfFramePhase() { return gEndOfFramePhase; }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    h.promise().root = &h.promise();
    h.promise().leaf = h;
    entries_.push_back({nextId_++, Ref<Object>(static_cast<Object*>(owner)), owner, h});
    uint64_t id = entries_.back().id;
    // The entry keeps its index while the routine runs: nothing is removed before running_ drops.
    const size_t index = entries_.size() - 1;
    ++running_;
    {
        Entry copy = entries_.back();
        Resume(copy);
        if (copy.stopped && index < entries_.size()) entries_[index].stopped = true;
    }
    --running_;
    Sweep();
    // A routine that finished, failed or was stopped in its first step yields the empty id; ids
    // start at 1, so 0 never names an entry.
    return IsRunning(RoutineId{id}) ? RoutineId{id} : RoutineId{};
}

void RoutineScheduler::Resume(Entry& e) {
    auto leaf = e.root.promise().leaf;
    // Cleared before resuming, because the resumed code writes its next wait into the same field.
    e.root.promise().wait = {};
    leaf.resume();
    if (!e.root.done()) return;
    e.stopped = true;
    auto err = e.root.promise().error;
    if (!err) return;
    std::string why = "unknown error";
    try {
        std::rethrow_exception(err);
    } catch (const std::exception& ex) {
        why = ex.what();
    } catch (...) {
    }
    Log::Exception("routine failed: " + why);
    // Dropping the routine alone would leave its owner waiting for an end that never comes.
    if (auto onFailure = std::move(e.root.promise().onFailure); onFailure && e.owner) {
        try {
            onFailure(why);
        } catch (const std::exception& ex) {
            Log::Exception(std::string("routine failure handler failed: ") + ex.what());
        }
    }
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFrame) const {
    const auto& w = e.root.promise().wait;
    // If the counter is 4 during the updates, the wait stores 4, the end-of-frame phase raises the
    // counter to 5, and 4 < 5 resumes the routine. A new wait begun there stores 5 and holds until
    // the next such phase.
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame && w.eofPhase < gEndOfFramePhase;
    // The frame test keeps a wait from ending in the frame it began: a wait of 0 seconds begun in
    // frame 10 resumes in frame 11 at the earliest.
    switch (w.kind) {
        case WaitKind::None: return w.frame < Time::frameCount();
        case WaitKind::NextFrame: return w.frame < Time::frameCount();
        case WaitKind::EndOfFrame: return false;
        case WaitKind::Seconds: return w.frame < Time::frameCount() && Time::time() >= w.until;
        case WaitKind::Realtime: return w.frame < Time::frameCount() && Time::realtimeSinceStartup() >= w.until;
        case WaitKind::Until: return w.frame < Time::frameCount() && (!w.condition || w.condition());
    }
    return false;
}

void RoutineScheduler::RunPhase(bool endOfFrame) {
    // Nothing is removed while a phase runs (Sweep waits for running_ to drop), so the entries
    // present at the start keep their indices; routines started meanwhile wait for the next phase.
    ++running_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        if (!entries_[i].owner) {
            entries_[i].stopped = true;
            continue;
        }
        if (!Ready(entries_[i], endOfFrame)) continue;
        // A copy: the vector may grow (and move) while the routine runs.
        Entry copy = entries_[i];
        // The copy shares the coroutine handle, so promise changes reach the real entry; only the
        // stopped flag has to be carried back.
        Resume(copy);
        if (copy.stopped && i < entries_.size()) entries_[i].stopped = true;
    }
    --running_;
    Sweep();
}

void RoutineScheduler::RunWaitPhase() { RunPhase(false); }

void RoutineScheduler::RunEndOfFramePhase() {
    ++gEndOfFramePhase;
    RunPhase(true);
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id.value) e.stopped = true;
    Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.ownerPtr == static_cast<const void*>(owner)) e.stopped = true;
    Sweep();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) e.stopped = true;
    running_ = 0;
    Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id.value && !e.stopped; });
}

void RoutineScheduler::Sweep() {
    // A routine may stop itself (or its owner's routines) while running; frames are freed only
    // once no routine is on the stack.
    if (running_ > 0) return;
    std::vector<Routine::Handle> dead;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        if (e.stopped) dead.push_back(e.root);
        return e.stopped;
    });
    entries_.erase(it, entries_.end());
    // Destroying a frame runs the destructors of its locals; doing it after the erase lets that
    // code find a consistent list.
    for (auto h : dead) h.destroy();
}

}  // namespace quendra
