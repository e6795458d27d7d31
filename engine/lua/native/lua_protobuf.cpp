// The `protobuf.c` module: protobuf wire-level primitives only (see wire_codec.cpp). It keeps no
// environment of registered .pb descriptors and offers none of the usual protobuf.c message
// encoders, decoders or pattern functions.
#include "engine/lua/native/wire_codec.h"

extern "C" int luaopen_protobuf_c(lua_State* L) {
    static const luaL_Reg none[] = {{nullptr, nullptr}};
    luaL_register(L, "protobuf.c", none);
    quendra::wire::AddPrimitives(L, "protobuf.c", "quendra-protobuf-c 1.0");
    return 1;
}
