// The `sproto.core` module: protobuf wire-level primitives only (see wire_codec.cpp). It does not
// parse sproto schemas, does not implement the sproto encoding, packing or RPC, and offers none
// of the sproto core's own functions.
#include "engine/lua/native/wire_codec.h"

extern "C" int luaopen_sproto_core(lua_State* L) {
    static const luaL_Reg none[] = {{nullptr, nullptr}};
    luaL_register(L, "sproto.core", none);
    quendra::wire::AddPrimitives(L, "sproto.core", "quendra-sproto-core 1.0");
    return 1;
}
