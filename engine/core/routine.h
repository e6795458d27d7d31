// Routines: C++20 coroutines stepped by the frame loop, started on and owned by a component.
//
// GCC 12 destroys non-trivially-destructible temporaries of a co_await expression twice. Never
// write a capturing lambda inside the co_await expression (`co_await WaitUntil{[p] {...}}`): make
// the WaitUntil in a function that returns it, or name it first (`WaitUntil w{...}; co_await
// std::move(w);`). The waits themselves are trivially destructible for that reason. The same goes
// for an awaited routine's arguments: pass named values (`co_await Fetch(address)`, not
// `co_await Fetch(url + name)`).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/hand_off.h"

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
// Checked once per frame, from the next frame on. The condition lives on the heap behind a plain
// pointer so the awaited temporary is trivially destructible: GCC 12 destroys non-trivial
// temporaries of a co_await expression twice.
// Awaited once: it is move-only, and a WaitUntil that is never awaited leaks its condition.
struct WaitUntil {
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, WaitUntil> && std::is_invocable_r_v<bool, std::decay_t<F>&>)
    explicit WaitUntil(F&& condition) : condition(new std::function<bool()>(std::forward<F>(condition))) {}
    WaitUntil(WaitUntil&& o) noexcept : condition(std::exchange(o.condition, nullptr)) {}
    WaitUntil(const WaitUntil&) = delete;
    WaitUntil& operator=(const WaitUntil&) = delete;
    std::function<bool()>* condition;  // taken over by the wait when awaited
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Realtime, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;      // frame count when the wait began
    uint64_t eofPhase = 0;  // end-of-frame phase counter when the wait began
    double until = 0;       // for the time waits
    std::function<bool()> condition;
    // A real-time wait counts as awaited work, so a --fast frame loop sleeps through it.
    std::optional<HandOff::Work> realtime;
};

namespace detail {
// What every routine frame keeps, whatever it returns. The root is the routine the scheduler
// started; the routines it awaits run inline on its stack and share its wait.
struct RoutinePromiseBase {
    RoutinePromiseBase* root = this;
    std::coroutine_handle<> parent;
    std::coroutine_handle<> leaf;  // valid on the root: the innermost suspended routine
    RoutineWait wait;              // valid on the root
    std::exception_ptr error;
    // Valid on the root: told why when the routine dies with an exception.
    std::function<void(const std::string&)> onFailure;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            RoutinePromiseBase& p = h.promise();
            if (p.parent) {
                p.root->leaf = p.parent;
                return p.parent;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
};

template <class T>
struct RoutinePromise : RoutinePromiseBase {
    std::optional<T> value;
    template <class U = T>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T Take() { return std::move(*value); }
};

template <>
struct RoutinePromise<void> : RoutinePromiseBase {
    void return_void() {}
    void Take() {}
};
}  // namespace detail

// A routine that hands a T to the routine awaiting it (`T t = co_await Fetch();`); RoutineOf<void>
// is the plain Routine. The value (or the exception) lives in the routine's own frame, so the
// Routine object is safe to destroy twice (see the GCC 12 note at the top).
template <class T>
class RoutineOf {
public:
    struct promise_type : detail::RoutinePromise<T> {
        RoutineOf get_return_object() { return RoutineOf(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    RoutineOf() = default;
    explicit RoutineOf(Handle h) : handle_(h) {}
    RoutineOf(RoutineOf&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    RoutineOf& operator=(RoutineOf&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~RoutineOf() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    // The scheduler calls `fn` with the exception's text when this routine (or one it awaits)
    // dies with an exception while its owner is alive, so the owner's job can end as a failure.
    RoutineOf OnFailure(std::function<void(const std::string&)> fn) && {
        if (handle_) handle_.promise().onFailure = std::move(fn);
        return std::move(*this);
    }

    // co_await another routine: it runs inline and its waits are the caller's. Its exception
    // comes out of the co_await; otherwise its value does.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            auto& c = child.promise();
            c.parent = parent;
            c.root = static_cast<detail::RoutinePromiseBase&>(parent.promise()).root;
            c.root->leaf = child;
            return child;
        }
        T await_resume() {
            if constexpr (std::is_void_v<T>) {
                if (child && child.promise().error) std::rethrow_exception(child.promise().error);
            } else {
                if (!child) throw std::logic_error("awaited a routine that holds no frame");
                if (child.promise().error) std::rethrow_exception(child.promise().error);
                return child.promise().Take();
            }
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

using Routine = RoutineOf<void>;

namespace detail {
// Records the wait on the root routine; defined in routine_scheduler.cpp (needs the clock).
void BeginWait(RoutinePromiseBase& promise, std::coroutine_handle<> h, RoutineWait wait);

// Trivially destructible on purpose (see WaitUntil): the wait is built in await_suspend.
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    std::function<bool()>* condition;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        Suspend(h.promise(), h);
    }
    void await_resume() const noexcept {}

private:
    void Suspend(RoutinePromiseBase& promise, std::coroutine_handle<> h);
};
}  // namespace detail

inline detail::WaitAwaiter operator co_await(NextFrame) { return {WaitKind::NextFrame, 0, nullptr}; }
inline detail::WaitAwaiter operator co_await(EndOfFrame) { return {WaitKind::EndOfFrame, 0, nullptr}; }
inline detail::WaitAwaiter operator co_await(WaitSeconds w) { return {WaitKind::Seconds, w.seconds, nullptr}; }
inline detail::WaitAwaiter operator co_await(WaitSecondsRealtime w) { return {WaitKind::Realtime, w.seconds, nullptr}; }
inline detail::WaitAwaiter operator co_await(WaitUntil w) { return {WaitKind::Until, 0, w.condition}; }

}  // namespace quendra
