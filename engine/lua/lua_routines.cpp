// Script routines: the natives behind the start-up script's coroutine helpers, and the engine
// routine that resumes a coroutine at each of its waits.
#include "engine/lua/lua_routines.h"

#include <lua.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/lua/lua_state.h"

namespace quendra {
namespace {

char threadsKey;   // coroutine -> true while starting, its routine id once running (weak keys)
char waitSeconds;  // first yielded value of coroutine.wait
char waitFrames;   // first yielded value of coroutine.step

struct Host {
    Ref<Component> component;
};

void PushThreads(lua_State* L) {
    lua_pushlightuserdata(L, &threadsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

enum class Entry { None, Stopped, Live };

// What the coroutine at idx is: not a routine, a stopped one (false), or a live one.
Entry EntryOf(lua_State* L, int idx) {
    PushThreads(L);
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    Entry e = lua_isnil(L, -1) ? Entry::None : lua_toboolean(L, -1) ? Entry::Live : Entry::Stopped;
    lua_pop(L, 2);
    return e;
}

bool IsLive(lua_State* L, int idx) { return EntryOf(L, idx) == Entry::Live; }

void SetEntry(lua_State* L, int idx) {  // value on top, popped
    PushThreads(L);
    lua_pushvalue(L, idx);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

struct Step {
    bool finished = false;
    double seconds = -1;  // a time wait when >= 0
    int frames = 1;
};

// One resume of the coroutine held by `thread`; errors are logged here with the traceback.
Step Resume(const std::shared_ptr<lua_detail::StateHandle>& handle, const LuaRef& thread, int nargs) {
    Step step;
    lua_detail::EntryScope entry(*handle);
    lua_State* L = handle->L;
    thread.Push(L);
    lua_State* co = lua_tothread(L, -1);
    const int threadIdx = lua_gettop(L);
    if (!co || !IsLive(L, threadIdx)) {
        lua_settop(L, threadIdx - 1);
        step.finished = true;
        return step;
    }
    int status = lua_resume(co, nargs);
    if (status == LUA_YIELD) {
        if (lua_gettop(co) >= 2 && lua_touserdata(co, 1) == &waitSeconds) {
            step.seconds = lua_tonumber(co, 2);
        } else if (lua_gettop(co) >= 2 && lua_touserdata(co, 1) == &waitFrames) {
            step.frames = static_cast<int>(lua_tonumber(co, 2));
        }
        lua_settop(co, 0);
    } else {
        if (status != 0) {
            const char* message = lua_tostring(co, -1);
            luaL_traceback(L, co, message ? message : "(error object is not a string)", 0);
            Log::Error(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pushnil(L);
        SetEntry(L, threadIdx);
        step.finished = true;
    }
    lua_settop(L, threadIdx - 1);
    return step;
}

Routine Drive(std::shared_ptr<lua_detail::StateHandle> handle, LuaRef thread, int nargs) {
    while (handle->alive) {
        Step step = Resume(handle, thread, nargs);
        nargs = 0;
        if (step.finished) co_return;
        if (step.seconds >= 0) {
            co_await WaitSeconds{step.seconds};
        } else {
            for (int i = 0; i < step.frames; ++i) co_await NextFrame{};
        }
    }
}

// 0 with the coroutine left on the stack, or -1 with a message.
int StartRoutine(lua_State* L, Host* host, int nargs) {
    Component* component = host->component.Get();
    lua_detail::StateHandle* handle = lua_detail::HandleOf(L);
    if (!component || !handle) {
        lua_pushliteral(L, "script routines: the host component is gone");
        return -1;
    }
    lua_State* co = lua_newthread(L);
    const int threadIdx = lua_gettop(L);
    lua_pushvalue(L, 1);
    for (int i = 2; i < threadIdx; ++i) lua_pushvalue(L, i);
    lua_xmove(L, co, nargs + 1);
    lua_pushboolean(L, 1);
    SetEntry(L, threadIdx);
    RoutineId id = component->StartCoroutine(Drive(handle->shared_from_this(), LuaRef::FromStack(L, threadIdx), nargs));
    if (id && IsLive(L, threadIdx)) {
        lua_pushnumber(L, static_cast<lua_Number>(id.value));
        SetEntry(L, threadIdx);
    }
    return 0;
}

int Start(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    auto* host = static_cast<Host*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (StartRoutine(L, host, lua_gettop(L) - 1) < 0) return lua_error(L);
    return 1;
}

// A stopped routine may still wait: it yields and is not resumed again.
int CheckInRoutine(lua_State* L, const char* what) {
    lua_pushthread(L);
    bool inRoutine = EntryOf(L, lua_gettop(L)) != Entry::None;
    lua_pop(L, 1);
    if (!inRoutine) return luaL_error(L, "%s must be called inside a routine started by coroutine.start", what);
    return 0;
}

int Wait(lua_State* L) {
    lua_Number seconds = luaL_checknumber(L, 1);
    CheckInRoutine(L, "coroutine.wait");
    lua_settop(L, 0);
    lua_pushlightuserdata(L, &waitSeconds);
    lua_pushnumber(L, seconds > 0 ? seconds : 0);
    return lua_yield(L, 2);
}

int StepFrames(lua_State* L) {
    lua_Number frames = luaL_optnumber(L, 1, 1);
    CheckInRoutine(L, "coroutine.step");
    lua_settop(L, 0);
    lua_pushlightuserdata(L, &waitFrames);
    lua_pushnumber(L, frames >= 1 && frames < 1e9 ? frames : 1);
    return lua_yield(L, 2);
}

// Stops the routine: a suspended one is dropped now, a running one ends at its next wait.
int Stop(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTHREAD);
    auto* host = static_cast<Host*>(lua_touserdata(L, lua_upvalueindex(1)));
    PushThreads(L);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    lua_Number id = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
    lua_pop(L, 2);
    lua_pushboolean(L, 0);
    SetEntry(L, 1);
    if (Component* component = host->component.Get(); component && id > 0)
        component->StopCoroutine(RoutineId{static_cast<uint64_t>(id)});
    return 0;
}

int Install(lua_State* L) {
    auto* host = static_cast<Host*>(lua_touserdata(L, 1));
    PushThreads(L);
    if (lua_isnil(L, -1)) {
        lua_pushlightuserdata(L, &threadsKey);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pop(L, 1);

    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_createtable(L, 0, 4);
    auto* stored = static_cast<Host*>(lua_newuserdata(L, sizeof(Host)));
    *stored = *host;
    const luaL_Reg natives[] = {{"start", Start}, {"wait", Wait}, {"step", StepFrames}, {"stop", Stop}};
    for (const auto& n : natives) {
        lua_pushvalue(L, -1);
        lua_pushcclosure(L, n.func, 1);
        lua_setfield(L, -3, n.name);
    }
    lua_pop(L, 1);
    lua_setfield(L, -2, "quendra.routines");
    return 0;
}

}  // namespace

void OpenRoutines(LuaState& lua, Component* host) {
    lua_State* L = lua.L();
    if (!L) return;
    Host h{Ref<Component>(host)};
    const int top = lua_gettop(L);
    if (lua_cpcall(L, Install, &h) != 0) Log::Error(std::string("Lua: script routines: ") + lua_tostring(L, -1));
    lua_settop(L, top);
}

}  // namespace quendra
