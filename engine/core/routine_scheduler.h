// Steps started routines at their points of the frame and drops those whose owner is gone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace quendra {

class Component;

struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the routine until its first wait; keeps it if it has not finished.
    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    void Clear();
    bool IsRunning(RoutineId id) const;
    size_t Count() const { return entries_.size(); }

    // The frame's routine phase (frames, seconds, conditions) and its end-of-frame phase.
    void RunWaitPhase();
    void RunEndOfFramePhase();

    static uint64_t CurrentEndOfFramePhase();

private:
    struct Entry {
        uint64_t id;
        Ref<Object> owner;  // the component, as an object (it is incomplete here)
        const void* ownerPtr;
        Routine::Handle root;
        bool stopped = false;
    };
    bool Ready(const Entry& e, bool endOfFrame) const;
    void RunPhase(bool endOfFrame);
    void Resume(Entry& e);
    void Sweep();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int running_ = 0;
};

}  // namespace quendra
