// Protobuf wire-level primitives shared by the small pb, sproto.core and protobuf.c modules.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace quendra::wire {

// Appends the varint of v; returns its length (at most 10).
size_t EncodeVarint(uint64_t v, unsigned char out[10]);
// Reads a varint at data[pos]; false when truncated or longer than 64 bits.
bool DecodeVarint(const unsigned char* data, size_t len, size_t& pos, uint64_t& v);
inline uint64_t ZigZag(int64_t n) { return (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63); }
inline int64_t UnZigZag(uint64_t u) { return static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1)); }

// Registers the primitives into the table on top of the stack, with _NAME and _VERSION.
void AddPrimitives(lua_State* L, const char* name, const char* version);

}  // namespace quendra::wire
