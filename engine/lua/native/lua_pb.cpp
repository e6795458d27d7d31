// The `pb` module: protobuf wire-level primitives only (see wire_codec.cpp). It does not load
// schemas or descriptors and does not encode or decode messages; scripts build those on top.
#include "engine/lua/native/wire_codec.h"

extern "C" int luaopen_pb(lua_State* L) {
    static const luaL_Reg none[] = {{nullptr, nullptr}};
    luaL_register(L, "pb", none);
    quendra::wire::AddPrimitives(L, "pb", "quendra-pb 1.0");
    return 1;
}
