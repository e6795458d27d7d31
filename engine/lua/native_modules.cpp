// Opening the native modules: each is registered in package.loaded under its require name.
#include "engine/lua/native_modules.h"

#include <lua.hpp>

#include "engine/core/log.h"
#include "engine/lua/lua_state.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace quendra {
namespace {

// Calls an opener and stores what it returns as package.loaded[name], so require finds it here
// and never searches package.cpath for a copy built against another interpreter.
int OpenAs(lua_State* L) {
    auto open = reinterpret_cast<lua_CFunction>(lua_touserdata(L, 1));
    const char* name = lua_tostring(L, 2);
    lua_settop(L, 0);
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (!lua_isnil(L, 1)) {
        lua_pushvalue(L, 1);
        lua_setfield(L, -2, name);
    }
    return 0;
}

int PreloadSocketCore(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, "socket.core");
    return 1;
}

int PreloadMimeCore(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, "mime.core");
    return 1;
}

int OpenSocketModules(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, "socket.core");
    bool open = !lua_isnil(L, -1);
    lua_pop(L, 2);
    if (open) return 0;
    const struct {
        const char* name;
        lua_CFunction open;
    } cores[] = {{"socket.core", luaopen_socket_core}, {"mime.core", luaopen_mime_core}};
    for (const auto& core : cores) {
        lua_pushcfunction(L, OpenAs);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(core.open));
        lua_pushstring(L, core.name);
        lua_call(L, 2, 0);
    }
    // The cores also register themselves as "socket" and "mime"; drop those so require "socket"
    // finds LuaSocket's own socket.lua (when on package.path) rather than the bare core.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    for (const char* name : {"socket", "mime"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, PreloadSocketCore);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, PreloadMimeCore);
    lua_setfield(L, -2, "mime.core");
    lua_pop(L, 2);
    return 0;
}

int OpenAll(lua_State* L) {
    struct Module {
        const char* name;
        lua_CFunction open;
    };
    const Module modules[] = {{"pb", luaopen_pb},
                              {"struct", luaopen_struct},
                              {"lpeg", luaopen_lpeg},
                              {"sproto.core", luaopen_sproto_core},
                              {"protobuf.c", luaopen_protobuf_c},
                              {"bit", luaopen_bit}};
    for (const Module& m : modules) {
        lua_pushcfunction(L, OpenAs);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(m.open));
        lua_pushstring(L, m.name);
        lua_call(L, 2, 0);
    }
    OpenSocketModules(L);

    // cjson leaves its table on the stack for us to store, beside the loaded-modules table.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushcfunction(L, luaopen_cjson);
    lua_call(L, 0, 1);
    lua_setfield(L, -2, "cjson");
    lua_pushcfunction(L, luaopen_cjson_safe);
    lua_call(L, 0, 1);
    lua_setfield(L, -2, "cjson.safe");
    lua_pop(L, 1);
    return 0;
}

void Protected(lua_State* L, lua_CFunction fn, const char* what) {
    if (!L) return;
    const int top = lua_gettop(L);
    if (lua_cpcall(L, fn, nullptr) != 0) {
        const char* message = lua_tostring(L, -1);
        Log::Error(std::string("Lua: opening ") + what + " failed: " + (message ? message : "?"));
    }
    lua_settop(L, top);
}

}  // namespace

void OpenNativeModules(lua_State* L) { Protected(L, OpenAll, "the native modules"); }

void OpenNativeModules(LuaState& state) { OpenNativeModules(state.L()); }

void OpenLuaSocket(lua_State* L) { Protected(L, OpenSocketModules, "socket.core and mime.core"); }

void PreloadModule(lua_State* L, const char* name, lua_CFunction open) {
    if (!L) return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "preload");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, open);
            lua_setfield(L, -2, name);
        }
    }
    lua_settop(L, top);
}

}  // namespace quendra
