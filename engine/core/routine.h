// Routines: C++20 coroutines stepped by the frame loop, started on and owned by a component.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace quendra {

// What a routine can wait for (co_await one of these inside a Routine).
struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {  // scaled game time
    double seconds;
};
struct WaitSecondsRealtime {  // wall-clock time, unaffected by the time scale
    double seconds;
};
struct WaitUntil {  // checked once per frame, from the next frame on
    std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Realtime, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;      // frame count when the wait began
    uint64_t eofPhase = 0;  // end-of-frame phase counter when the wait began
    double until = 0;       // for the time waits
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        promise_type* root = this;
        Handle parent;
        Handle leaf;  // valid on the root: the innermost suspended routine
        RoutineWait wait;  // valid on the root
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    h.promise().root->leaf = parent;
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    // co_await another routine: it runs inline and its waits are the caller's.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().parent = parent;
            child.promise().root = parent.promise().root;
            child.promise().root->leaf = child;
            return child;
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Records the wait on the root routine; defined in routine.cpp (needs the clock).
void BeginWait(Routine::Handle h, RoutineWait wait);
RoutineWait MakeWait(const NextFrame&);
RoutineWait MakeWait(const EndOfFrame&);
RoutineWait MakeWait(const WaitSeconds&);
RoutineWait MakeWait(const WaitSecondsRealtime&);
RoutineWait MakeWait(WaitUntil&&);

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { BeginWait(h, std::move(wait)); }
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter operator co_await(NextFrame w) { return {detail::MakeWait(w)}; }
inline detail::WaitAwaiter operator co_await(EndOfFrame w) { return {detail::MakeWait(w)}; }
inline detail::WaitAwaiter operator co_await(WaitSeconds w) { return {detail::MakeWait(w)}; }
inline detail::WaitAwaiter operator co_await(WaitSecondsRealtime w) { return {detail::MakeWait(w)}; }
inline detail::WaitAwaiter operator co_await(WaitUntil w) { return {detail::MakeWait(std::move(w))}; }

}  // namespace quendra
