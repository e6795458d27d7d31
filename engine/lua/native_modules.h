// The native Lua modules opened into the state: ours (struct, pb, sproto.core, protobuf.c) and
// the Debian-built lpeg, LuaSocket cores and cjson.
#pragma once

struct lua_State;

extern "C" {
int luaopen_struct(lua_State* L);
int luaopen_pb(lua_State* L);
int luaopen_sproto_core(lua_State* L);
int luaopen_protobuf_c(lua_State* L);
}

namespace quendra {

class LuaState;

// Opens, in order: pb, struct, lpeg, sproto.core, protobuf.c, bit, socket.core and mime.core
// (also as package.preload entries); then cjson and cjson.safe into package.loaded. Each is then
// reachable with require by that name. The stack is left as it was.
void OpenNativeModules(LuaState& state);
void OpenNativeModules(lua_State* L);
// socket.core and mime.core only, as pre-loaded modules (idempotent).
void OpenLuaSocket(lua_State* L);
// package.preload[name] = open: `require(name)` then opens it on first use.
void PreloadModule(lua_State* L, const char* name, int (*open)(lua_State*));

}  // namespace quendra
