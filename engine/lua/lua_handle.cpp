// State handle: closing, registry references and the queue of references dropped off the main thread.
#include "engine/lua/lua_handle.h"

#include <lua.hpp>

namespace quendra::lua_detail {
namespace {
char handleKey;
}

StateHandle* HandleOf(lua_State* L) {
    lua_pushlightuserdata(L, &handleKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* h = static_cast<StateHandle*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return h;
}

void BindHandle(lua_State* L, StateHandle* handle) {
    lua_pushlightuserdata(L, &handleKey);
    lua_pushlightuserdata(L, handle);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void StateHandle::RequestClose() {
    if (!L) return;
    if (depth > 0) {
        closeRequested = true;
        return;
    }
    Close();
}

void StateHandle::Close() {
    if (!L) return;
    alive = false;
    lua_State* state = L;
    L = nullptr;
    closeRequested = false;
    lua_close(state);
    liveRefs = 0;
    std::lock_guard lock(pendingMutex_);
    pending_.clear();
}

int StateHandle::Ref(lua_State* from) {
    // The registry is shared by every coroutine, but the value must come off the stack it was pushed on.
    int ref = luaL_ref(from ? from : L, LUA_REGISTRYINDEX);
    if (ref != LUA_REFNIL && ref != LUA_NOREF) ++liveRefs;
    return ref;
}

void StateHandle::Unref(int ref) {
    if (ref == LUA_REFNIL || ref == LUA_NOREF || !alive) return;
    if (!OnMainThread()) {
        std::lock_guard lock(pendingMutex_);
        pending_.push_back(ref);
        return;
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    --liveRefs;
}

void StateHandle::ReleasePending() {
    std::vector<int> refs;
    {
        std::lock_guard lock(pendingMutex_);
        refs.swap(pending_);
    }
    for (int ref : refs) Unref(ref);
}

}  // namespace quendra::lua_detail
