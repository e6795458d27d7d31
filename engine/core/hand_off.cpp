// The main-thread hand-off: posted functions, result notifications and the count of work in flight.
#include "engine/core/hand_off.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace quendra {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::function<void()>> posted;
    int outstanding = 0;
    int watches = 0;  // of the outstanding
    bool signalled = false;
};

// Never destroyed: workers may still report while static objects are torn down at exit.
State& S() {
    static State* s = new State();
    return *s;
}

}  // namespace

HandOff::Work::Work(Kind kind) : watch_(kind == kWatch) {
    std::lock_guard lock(S().mutex);
    ++S().outstanding;
    if (watch_) ++S().watches;
}

HandOff::Work& HandOff::Work::operator=(Work&& other) noexcept {
    if (this != &other) {
        Done();
        active_ = other.active_;
        watch_ = other.watch_;
        other.active_ = false;
    }
    return *this;
}

void HandOff::Work::Done() {
    if (!active_) return;
    active_ = false;
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        --s.outstanding;
        if (watch_) --s.watches;
        s.signalled = true;
    }
    s.cv.notify_all();
}

void HandOff::Work::Release() {
    if (!active_) return;
    active_ = false;
    std::lock_guard lock(S().mutex);
    --S().outstanding;
    if (watch_) --S().watches;
}

namespace {

// Queued for the next frame; `wake` also ends a frame loop's wait.
void Enqueue(std::function<void()> fn, bool wake) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.posted.push_back(std::move(fn));
        if (!wake) return;
        s.signalled = true;
    }
    s.cv.notify_all();
}

}  // namespace

void HandOff::Post(std::function<void()> fn) { Enqueue(std::move(fn), true); }

struct HandOff::Channel::Slot {
    explicit Slot(std::function<void()> d) : drain(std::move(d)) {}
    std::function<void()> drain;
    std::atomic<bool> queued{false};
    std::atomic<bool> woken{false};  // the queued drain has woken the frame loop
    std::atomic<bool> open{true};

    // The posted function of a signalled channel. `queued` is cleared before the drain runs, so a
    // result added during the drain queues the next one; a ticket dropped unrun (Reset) clears it
    // too, or the channel would never be drained again.
    struct Ticket {
        explicit Ticket(std::shared_ptr<Slot> s) : slot(std::move(s)) {}
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() {
            if (ran) return;
            slot->woken = false;
            slot->queued = false;
        }
        void Run() {
            ran = true;
            slot->woken = false;
            slot->queued = false;
            if (slot->open) slot->drain();
        }
        std::shared_ptr<Slot> slot;
        bool ran = false;
    };
};

HandOff::Channel::Channel(std::function<void()> drain) : slot_(std::make_shared<Slot>(std::move(drain))) {}

void HandOff::Channel::Signal(bool wake) const {
    if (!slot_->open) return;
    if (slot_->queued.exchange(true)) {
        // Queued quietly so far: this one must not wait for the frame loop's deadline.
        if (wake && !slot_->woken.exchange(true)) Notify();
        return;
    }
    if (wake) slot_->woken = true;
    Enqueue([ticket = std::make_shared<Slot::Ticket>(slot_)] { ticket->Run(); }, wake);
}

void HandOff::Channel::Close() {
    if (slot_) slot_->open = false;
}

bool HandOff::Channel::pending() const { return slot_->queued; }

void HandOff::Notify() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.signalled = true;
    }
    s.cv.notify_all();
}

void HandOff::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(S().mutex);
        if (S().posted.empty()) return;
        // The queue is swapped out and run without the lock; a function calling Post would
        // otherwise block on the mutex its own thread holds.
        batch.swap(S().posted);
    }
    for (auto& fn : batch) {
        // An exception is logged here so that the rest of the batch still runs.
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(std::string("hand-off: ") + e.what());
        }
    }
}

bool HandOff::WaitForResults(Clock::time_point deadline) {
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (!s.signalled && s.outstanding > 0) {
        // Only watches: nothing was asked, so the wait is a pause, not a sleep to the deadline.
        if (s.outstanding == s.watches) deadline = std::min(deadline, Clock::now() + kWatchPause);
        s.cv.wait_until(lock, deadline, [&] { return s.signalled || s.outstanding == 0; });
    }
    const bool woke = s.signalled;
    s.signalled = false;
    return woke;
}

int HandOff::outstanding() {
    std::lock_guard lock(S().mutex);
    return S().outstanding;
}

void HandOff::Reset() {
    std::lock_guard lock(S().mutex);
    S().posted.clear();
    S().signalled = false;
}

}  // namespace quendra
