// The shared core of one Lua state: the raw state, whether it is still open, and work deferred to the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct lua_State;

namespace quendra::lua_detail {

// Every reference into a state holds this, so a reference can tell that its state is gone.
struct StateHandle : std::enable_shared_from_this<StateHandle> {
    lua_State* L = nullptr;
    std::atomic<bool> alive{false};
    std::thread::id mainThread = std::this_thread::get_id();
    int depth = 0;                // calls from C++ into Lua under way (main thread)
    bool closeRequested = false;  // close when the outermost call returns
    int tracebackRef = -2;        // LUA_NOREF
    size_t liveRefs = 0;

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }
    // Closes now, or once the outermost call into Lua has returned (a script may close its own state).
    void RequestClose();
    void Close();
    // Pops the top value of `from` (the main thread, or any coroutine of the state) into the registry.
    int Ref(lua_State* from = nullptr);
    // Releases a registry reference; from another thread it is queued for ReleasePending.
    void Unref(int ref);
    void ReleasePending();

private:
    std::mutex pendingMutex_;
    std::vector<int> pending_;
};

// The handle of the state a thread (coroutine) belongs to; nullptr for states we did not create.
StateHandle* HandleOf(lua_State* L);
void BindHandle(lua_State* L, StateHandle* handle);

// Marks a call from C++ into Lua, so a close requested meanwhile waits for it to return. The
// caller keeps the handle alive (a local shared_ptr: the call may destroy whatever else held it).
class EntryScope {
public:
    explicit EntryScope(StateHandle& handle) : handle_(handle) { ++handle_.depth; }
    ~EntryScope() {
        if (--handle_.depth == 0 && handle_.closeRequested) handle_.Close();
    }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;

private:
    StateHandle& handle_;
};

}  // namespace quendra::lua_detail
