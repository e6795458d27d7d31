// Util.CallMethod with two arguments against a raw lua_pcall of a cached function, same state:
// the raw call is the peer, so time(BM_CallMethod*) / time(BM_RawPcall) is the ratio.
#include <benchmark/benchmark.h>

#include "peer_ratio.h"
#include <lua.hpp>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/lua/binding.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"

namespace quendra {
namespace {

// Compares three ways for C++ to call the same two-argument Lua function: by table and function
// name through Util::CallMethod, through a LuaFunction fetched once, and with lua_pcall on a
// registry reference. TheHost builds a single Host on first use, so all three share one Lua state.
// The Host constructor registers the components, creates the manager, defines Game.Add and only
// then sets the started flag.
struct Host {
    LuaManager* mgr = nullptr;
    Host() {
        Log::SetConsoleEnabled(false);
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        GameObject::Create("GameManager");
        mgr = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        (void)mgr->lua()->DoString("Game = {} function Game.Add(a, b) return a + b end");
        LuaManager::isStart = true;
    }
};

Host& TheHost() {
    // Built on the first call, not at program start. The benchmarks call TheHost before their
    // loops, so the setup is not timed.
    static Host host;
    return host;
}

void BM_CallMethod(benchmark::State& state) {
    auto& host = TheHost();
    double sum = 0;
    for (auto _ : state) {
        auto r = Util::CallMethod("Game", "Add", 1.5, 2.5);
        sum += (*r)[0].ToNumber();
    }
    benchmark::DoNotOptimize(sum);
    (void)host;
}
BENCHMARK(BM_CallMethod);

// The non-allocating form: arguments pushed as they are, the result into the caller's buffer.
void BM_CallMethodInto(benchmark::State& state) {
    auto& host = TheHost();
    double sum = 0;
    LuaValue result[1];
    for (auto _ : state) {
        (void)Util::CallMethodInto(result, "Game", "Add", 1.5, 2.5);
        sum += result[0].ToNumber();
    }
    benchmark::DoNotOptimize(sum);
    (void)host;
}
BENCHMARK(BM_CallMethodInto);

void BM_CachedFunctionCall(benchmark::State& state) {
    auto& host = TheHost();
    LuaFunction fn = host.mgr->lua()->GetFunction("Game.Add");
    double sum = 0;
    for (auto _ : state) {
        // The argument array is built inside the loop, so turning the numbers into LuaValue is
        // part of the measured cost.
        const LuaValue args[] = {1.5, 2.5};
        auto r = fn.Call(std::span<const LuaValue>(args));
        sum += r[0].ToNumber();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CachedFunctionCall);

void BM_RawPcall(benchmark::State& state) {
    lua_State* L = TheHost().mgr->lua()->L();
    lua_getglobal(L, "Game");
    lua_getfield(L, -1, "Add");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // luaL_ref has already popped Add, so this removes the Game table and leaves the shared stack
    // as it was.
    lua_pop(L, 1);
    double sum = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, 1.5);
        lua_pushnumber(L, 2.5);
        lua_pcall(L, 2, 1, 0);
        sum += lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RawPcall);

// What bounds the bridge: the least an exact call does in raw C API calls, with nothing of the
// bridge's own bookkeeping: the traceback handler, both names as interned keys, two raw reads
// and their type checks, then the same call as BM_RawPcall.
void BM_RawExactResolvePcall(benchmark::State& state) {
    lua_State* L = TheHost().mgr->lua()->L();
    lua_pushcfunction(L, [](lua_State* s) -> int { return lua_gettop(s); });
    int tb = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, "Game");
    int mod = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushstring(L, "Add");
    int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    double sum = 0;
    for (auto _ : state) {
        const int base = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, tb);
        lua_rawgeti(L, LUA_REGISTRYINDEX, mod);
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (!lua_istable(L, -1)) break;
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        lua_rawget(L, -2);
        if (!lua_isfunction(L, -1)) break;
        lua_pushnumber(L, 1.5);
        lua_pushnumber(L, 2.5);
        lua_pcall(L, 2, LUA_MULTRET, base + 1);
        sum += lua_tonumber(L, -1);
        lua_settop(L, base);
    }
    for (int r : {tb, mod, fn}) luaL_unref(L, LUA_REGISTRYINDEX, r);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RawExactResolvePcall);

// What bounds the bridge's own scheme: its C calls alone, with none of its bookkeeping: the
// traceback handler, the check that the globals are the ones the resolver was made for, a Lua
// function resolving "Game"."Add" with raw reads and tail-calling it, the arguments, the call and
// the miss check.
void BM_RawResolverPcall(benchmark::State& state) {
    lua_State* L = TheHost().mgr->lua()->L();
    static char miss;
    lua_pushcfunction(L, [](lua_State* s) -> int { return lua_gettop(s); });
    int tb = luaL_ref(L, LUA_REGISTRYINDEX);
    luaL_loadstring(L,
                    "local rawget, type, miss, G = ... return function(a1, a2) local t = rawget(G, 'Game') "
                    "if type(t) == 'table' then local fn = rawget(t, 'Add') if type(fn) == 'function' then "
                    "return fn(a1, a2) end end return miss end");
    lua_getglobal(L, "rawget");
    lua_getglobal(L, "type");
    lua_pushlightuserdata(L, &miss);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const void* globals = lua_topointer(L, -1);
    lua_call(L, 4, 1);
    int resolver = luaL_ref(L, LUA_REGISTRYINDEX);
    double sum = 0;
    for (auto _ : state) {
        const int base = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, tb);
        if (lua_topointer(L, LUA_GLOBALSINDEX) != globals) break;
        lua_rawgeti(L, LUA_REGISTRYINDEX, resolver);
        lua_pushnumber(L, 1.5);
        lua_pushnumber(L, 2.5);
        lua_pcall(L, 2, LUA_MULTRET, base + 1);
        if (lua_gettop(L) == base + 2 && lua_touserdata(L, -1) == &miss) break;
        sum += lua_tonumber(L, -1);
        lua_settop(L, base);
    }
    for (int r : {tb, resolver}) luaL_unref(L, LUA_REGISTRYINDEX, r);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RawResolverPcall);

}  // namespace
}  // namespace quendra

int main(int argc, char** argv) {
    return quendra::bench::RunWithRatios(argc, argv, {
        {"BM_CallMethod", "BM_RawPcall", 1.5},
        {"BM_CallMethodInto", "BM_RawPcall", 1.5},
        {"BM_RawExactResolvePcall", "BM_RawPcall"},
        {"BM_RawResolverPcall", "BM_RawPcall"},
        {"BM_CallMethodInto", "BM_RawResolverPcall"},
    });
}
