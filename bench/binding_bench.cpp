// Cost of crossing the binding layer, each beside its hand-written LuaJIT equivalent.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "engine/lua/binding.h"

namespace {

using quendra::LuaState;

// Times a Lua loop that calls a C++ method, bound once through the Class builder and once by
// hand-written C functions, then times C++ calling a Lua function through LuaFunction and through
// raw lua_pcall. RunLoop drives both script-side benchmarks, which differ only in the function
// that pushes the object. The two C++-side benchmarks feed each result into the next call. Each
// benchmark creates its own LuaState, so no globals or metatables carry over.
struct Adder {
    double bias = 0;
    double Add(double a, double b) { return a + b + bias; }
};

// Must equal the loop bound written inside kLoop: it only scales the reported item count and does
// not control the loop.
constexpr int kCallsPerRun = 1000;
constexpr const char* kLoop = R"(
    return function(obj)
        local s = 0
        for i = 1, 1000 do s = s + obj:Add(i, 2) end
        return s
    end)";

// The hand-written wrapper the DSL competes with: a userdata holding the object, a method table.
int HandAdd(lua_State* L) {
    auto* a = static_cast<Adder*>(luaL_checkudata(L, 1, "HandAdder"));
    double x = luaL_checknumber(L, 2);
    double y = luaL_checknumber(L, 3);
    lua_pushnumber(L, a->Add(x, y));
    return 1;
}

void PushHandAdder(lua_State* L) {
    new (lua_newuserdata(L, sizeof(Adder))) Adder();
    // Zero means the name is already registered, and the existing table is pushed instead; either
    // way a metatable is on top for lua_setmetatable.
    if (luaL_newmetatable(L, "HandAdder")) {
        lua_newtable(L);
        lua_pushcfunction(L, HandAdd);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
}

void RunLoop(benchmark::State& state, LuaState& lua, void (*pushObject)(lua_State*)) {
    lua_State* L = lua.L();
    if (luaL_dostring(L, kLoop) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        return;
    }
    pushObject(L);
    // pushObject must leave exactly one value above the loop function. With the function at index
    // 1 and the object at 2, this gives 1, and the calls below copy slots 1 and 2.
    const int loop = lua_gettop(L) - 1;
    for (auto _ : state) {
        lua_pushvalue(L, loop);
        lua_pushvalue(L, loop + 1);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
    lua_settop(L, 0);
}

void BM_ScriptCallsDslMethod(benchmark::State& state) {
    LuaState lua;
    quendra::Class<Adder>(lua, "Bench", "Adder").constructor<>().method("Add", &Adder::Add);
    RunLoop(state, lua, [](lua_State* L) {
        lua_getglobal(L, "Bench");
        lua_getfield(L, -1, "Adder");
        lua_getfield(L, -1, "New");
        lua_call(L, 0, 1);
        // The stack is Bench, Adder, object. Replacing slot -3 gives object, Adder, and the pop
        // leaves the single value RunLoop expects.
        lua_replace(L, -3);
        lua_pop(L, 1);
    });
}
BENCHMARK(BM_ScriptCallsDslMethod);

void BM_ScriptCallsHandWrittenMethod(benchmark::State& state) {
    LuaState lua;
    RunLoop(state, lua, PushHandAdder);
}
BENCHMARK(BM_ScriptCallsHandWrittenMethod);

constexpr const char* kAdd = "function add2(a, b) return a + b end";

void BM_CppCallsLuaFunction(benchmark::State& state) {
    LuaState lua;
    (void)lua.DoString(kAdd);
    quendra::LuaFunction add = lua.GetFunction("add2");
    double x = 0;
    for (auto _ : state) {
        quendra::LuaResult r = add.Call(x, 2.0);
        // Starting from 0, x becomes 0 + 2 - 1 = 1, then 2, and so on, so each call depends on the
        // one before.
        x = r[0].ToNumber() - 1;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CppCallsLuaFunction);

void BM_CppCallsRawPcall(benchmark::State& state) {
    LuaState lua;
    (void)lua.DoString(kAdd);
    lua_State* L = lua.L();
    lua_getglobal(L, "add2");
    // luaL_ref pops the function into the registry, so the loop fetches it by integer instead of
    // looking up the global name.
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    double x = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, x);
        lua_pushnumber(L, 2.0);
        if (lua_pcall(L, 2, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
        x = lua_tonumber(L, -1) - 1;
        lua_pop(L, 1);
        benchmark::DoNotOptimize(x);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CppCallsRawPcall);

}  // namespace

BENCHMARK_MAIN();
