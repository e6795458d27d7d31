// The shell's process-wide state, in one place. Each subsystem keeps its mutable state in a
// struct of its own, reached through `ShellContext::State<T>()`; the classes' static members
// forward to it (often as static references, so callers keep the familiar names). The address of
// a state never changes, and `Reset()` puts every state back to its default value at once, in
// the reverse order of first use: one reset for tests, for closing the shell and for the game's
// own restart, instead of a hand-kept list per class.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace quendra {

class ShellContext {
public:
    // The state of type T (default-constructed on first use; reset by its own Reset() when it has
    // one, e.g. for a state holding a mutex, otherwise by assigning T{}). Any thread; stable address.
    template <class T>
    static T& State() {
        static T& state = Register<T>();
        return state;
    }

    // Every state back to its default value, last registered first. Main thread, with no
    // background work touching the states.
    static void Reset();

private:
    struct Entry {
        std::shared_ptr<void> storage;
        std::function<void()> reset;
    };

    template <class T>
    static T& Register() {
        // Not make_shared: a class may keep its constructor private and befriend ShellContext.
        std::shared_ptr<T> storage(new T());
        T* raw = storage.get();
        if constexpr (requires(T& t) { t.Reset(); })
            Add({std::move(storage), [raw] { raw->Reset(); }});
        else
            Add({std::move(storage), [raw] { *raw = T{}; }});
        return *raw;
    }

    static void Add(Entry entry);
};

}  // namespace quendra
