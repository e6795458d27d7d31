// Internal set-up of a new state by the parts of the binding layer (not for the shell).
#pragma once

struct lua_State;

namespace quendra::lua_detail {

// Chunk name of the binding layer's own Lua code; error positions skip its frames.
inline constexpr const char* kInternalChunk = "=[quendra binding]";

void InstallBoxSupport(lua_State* L);     // lua_box.cpp
void SetBoxMetamethods(lua_State* L, int metatable);
void InstallClassSupport(lua_State* L);   // lua_class.cpp
void InstallBoundSupport(lua_State* L);   // lua_bind.cpp
void InstallReaderLoader(lua_State* L);   // lua_file_reader.cpp
int Traceback(lua_State* L);              // lua_state.cpp: message handler adding the traceback

}  // namespace quendra::lua_detail
