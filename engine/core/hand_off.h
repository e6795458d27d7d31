// The one hand-off from background threads to the main thread, and the frame loop's wait on it.
//
// A background job holds a `HandOff::Work` while it runs; when it ends (or leaves a result for the
// main thread to poll) it says so, and a frame loop blocked in `WaitForResults` wakes. Posted
// functions run on the main thread at the start of the next frame (`World::Tick` drains them).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quendra {

class HandOff {
public:
    using Clock = std::chrono::steady_clock;

    // Background work in flight. Counted from construction until Done() or destruction, which
    // also wakes the main thread. Movable; a moved-from Work counts nothing.
    //
    // A watch is work that may answer at any time but is not asked anything (an open connection
    // whose peer may speak): while only watches are in flight, a frame loop's wait lasts at most
    // kWatchPause, so game time still runs ahead of real time without a spinning core.
    enum Kind { kAwaited, kWatch };
    static constexpr std::chrono::milliseconds kWatchPause{1};
    class Work {
    public:
        explicit Work(Kind kind = kAwaited);
        ~Work() { Done(); }
        Work(Work&& other) noexcept : active_(other.active_), watch_(other.watch_) { other.active_ = false; }
        Work& operator=(Work&& other) noexcept;
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;
        // Any thread; only the first call counts.
        void Done();
        // Ends the count like Done but does not make the frame loop's next wait return at once
        // (which would run a frame with nothing new): for the main thread, which is awake by
        // definition, or for work another count still covers (a wait seeing the count reach 0 this
        // way would sleep to its deadline).
        void Release();
        bool active() const { return active_; }

    private:
        bool active_ = true;
        bool watch_ = false;
    };

    // One producer's place in the queue, for results its drain consumes: however often it is
    // signalled, the drain runs once at the start of the next frame, so a flood of results costs
    // one posted function per frame, not one each. The producer keeps its results where the drain
    // finds them (a locked queue) and signals after adding. Made on the main thread; signalled and
    // closed from any thread. Results the main thread takes at its own point of the frame (the
    // socket's packets, after the updates) stay with Notify: only the drain's own take is sure to
    // follow a signal.
    class Channel {
    public:
        explicit Channel(std::function<void()> drain);
        ~Channel() { Close(); }
        Channel(const Channel&) = delete;
        Channel& operator=(const Channel&) = delete;

        // Results added before this call are seen by the drain it queues (or by the one already
        // queued). `wake` false leaves a waiting frame loop asleep (progress that need not hurry
        // a frame); the drain still runs with the next frame.
        void Signal(bool wake = true) const;
        // A drain still queued does not run; later signals do nothing.
        void Close();
        bool pending() const;

        struct Slot;  // shared with the posted drain; defined in hand_off.cpp

    private:
        std::shared_ptr<Slot> slot_;
    };

    // Any thread: `fn` runs on the main thread at the start of the next frame.
    static void Post(std::function<void()> fn);
    // Any thread: a result was left for the main thread to poll (a packet, a finished transfer).
    static void Notify();

    // Main thread: runs what was posted, in order; functions posted meanwhile wait for the next drain.
    static void Drain();
    // Main thread: blocks until something is posted or notified since the last call, or until
    // `deadline`, but only while background work is in flight; otherwise returns at once.
    // True when it woke for a result (or had one waiting).
    static bool WaitForResults(Clock::time_point deadline);

    static int outstanding();
    // Tests: forget what was posted or notified (the count of live Work stays).
    static void Reset();
};

}  // namespace quendra
