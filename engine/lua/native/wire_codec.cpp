// Wire primitives for scripts. Encoders refuse numbers outside the field (a Lua error, as for any
// misuse); decoders meet bytes from the network and answer nil plus a message instead.
//
//   varint_encode(n) / varint_decode(s [, pos [, signed]]) -> n, nextpos
//   zigzag_encode(n) / zigzag_decode(n)
//   fixed32_encode(n), fixed64_encode(n) / fixed32_decode(s [, pos [, signed]]) -> n, nextpos (little endian)
//   bytes_encode(s) / bytes_decode(s [, pos]) -> s, nextpos (varint length + bytes)
//   tag_encode(field, wiretype) / tag_decode(s [, pos]) -> field, wiretype, nextpos
#include "engine/lua/native/wire_codec.h"

#include <cmath>

namespace quendra::wire {
namespace {

// Both limits are exact powers of two and serve as exclusive ends. 2^63 - 1 and 2^64 - 1 have no
// exact double, so a "<=" test against them would round up and admit a value too large for the
// cast.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// A number as 64 bits: signed values as two's complement, unsigned up to 2^64.
uint64_t CheckBits(lua_State* L, int arg, double lo, double end) {
    // The fraction is dropped before the range test, so 7.9 becomes 7, while a field number of 0.5
    // becomes 0 and is refused.
    double d = std::trunc(luaL_checknumber(L, arg));
    // Written as a negated "in range" test so that NaN, which fails both comparisons, is refused
    // too. luaL_argerror does not return, so the casts below get values that fit.
    if (!(d >= lo && d < end)) luaL_argerror(L, arg, "number out of range");
    // Casting a negative double straight to an unsigned type is undefined, hence the step through
    // int64_t: -1 becomes 0xFFFFFFFFFFFFFFFF.
    if (d < 0) return static_cast<uint64_t>(static_cast<int64_t>(d));
    return static_cast<uint64_t>(d);
}

// Lua receives a floating-point number, so with doubles a magnitude above 2^53 may be rounded:
// 2^53 + 1 arrives as 2^53.
void PushBits(lua_State* L, uint64_t v, bool isSigned) {
    lua_pushnumber(L, isSigned ? static_cast<lua_Number>(static_cast<int64_t>(v)) : static_cast<lua_Number>(v));
}

// 1-based position argument -> 0-based offset; raises when outside the string.
size_t CheckPos(lua_State* L, int arg, size_t len) {
    lua_Number p = luaL_optnumber(L, arg, 1);
    // len + 1 is accepted and gives offset len, which is what nextpos is after the last value. The
    // result is at most len, and the "len - pos" subtractions in the decoders rely on that.
    luaL_argcheck(L, p >= 1 && p <= static_cast<lua_Number>(len) + 1, arg, "position out of string");
    return static_cast<size_t>(p) - 1;
}

int Fail(lua_State* L, const char* message) {
    lua_pushnil(L);
    lua_pushstring(L, message);
    return 2;
}

void PushVarint(lua_State* L, uint64_t v) {
    unsigned char buf[10];
    size_t n = EncodeVarint(v, buf);
    lua_pushlstring(L, reinterpret_cast<const char*>(buf), n);
}

int VarintEncode(lua_State* L) {
    // The range joins the signed and the unsigned one. -1 takes the full ten bytes, nine 0xFF and
    // a final 0x01, and reads back as -1 only when varint_decode is given its signed argument.
    PushVarint(L, CheckBits(L, 1, -kTwo63, kTwo64));
    return 1;
}

int VarintDecode(lua_State* L) {
    size_t len = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &len));
    size_t pos = CheckPos(L, 2, len);
    uint64_t v = 0;
    // On success pos has moved past the varint, so pos + 1 below is the 1-based position of what
    // follows.
    if (!DecodeVarint(s, len, pos, v)) return Fail(L, "malformed varint");
    PushBits(L, v, lua_toboolean(L, 3));
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return 2;
}

int ZigZagEncode(lua_State* L) {
    // The input must fit int64_t, so the range ends at 2^63 here. The result interleaves the
    // signs: 0, -1, 1, -2 become 0, 1, 2, 3.
    uint64_t bits = CheckBits(L, 1, -kTwo63, kTwo63);
    PushBits(L, ZigZag(static_cast<int64_t>(bits)), false);
    return 1;
}

int ZigZagDecode(lua_State* L) {
    PushBits(L, static_cast<uint64_t>(UnZigZag(CheckBits(L, 1, 0, kTwo64))), true);
    return 1;
}

void PushFixed(lua_State* L, uint64_t v, size_t size) {
    char buf[8];
    // Shifting gives little endian whatever the host's byte order: 0x01020304 is stored as 04 03
    // 02 01. With size 4 the upper half of v is dropped, which suits sign-extended negatives.
    for (size_t i = 0; i < size; ++i) buf[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    lua_pushlstring(L, buf, size);
}

int Fixed32Encode(lua_State* L) {
    // -1 and 4294967295 give the same four bytes, FF FF FF FF; the decoder's signed argument
    // decides which one comes back.
    PushFixed(L, CheckBits(L, 1, -2147483648.0, 4294967296.0), 4);
    return 1;
}

int Fixed64Encode(lua_State* L) {
    PushFixed(L, CheckBits(L, 1, -kTwo63, kTwo64), 8);
    return 1;
}

int FixedDecode(lua_State* L, size_t size) {
    size_t len = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &len));
    size_t pos = CheckPos(L, 2, len);
    // Since pos <= len the subtraction cannot wrap, and a position at the end of the string leaves
    // 0 bytes and fails here.
    if (len - pos < size) return Fail(L, "truncated fixed-size value");
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) v |= static_cast<uint64_t>(s[pos + i]) << (8 * i);
    bool isSigned = lua_toboolean(L, 3);
    // Four bytes fill just the low half of v, so the sign bit must be spread upwards: FF FF FF FF
    // becomes -1 rather than 4294967295. Eight bytes need no such step.
    if (size == 4 && isSigned) v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v)));
    PushBits(L, v, isSigned);
    lua_pushnumber(L, static_cast<lua_Number>(pos + size + 1));
    return 2;
}

int Fixed32Decode(lua_State* L) { return FixedDecode(L, 4); }
int Fixed64Decode(lua_State* L) { return FixedDecode(L, 8); }

int BytesEncode(lua_State* L) {
    size_t len = 0;
    const char* s = luaL_checklstring(L, 1, &len);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    unsigned char head[10];
    size_t n = EncodeVarint(len, head);
    luaL_addlstring(&b, reinterpret_cast<const char*>(head), n);
    luaL_addlstring(&b, s, len);
    luaL_pushresult(&b);
    return 1;
}

int BytesDecode(lua_State* L) {
    size_t len = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &len));
    size_t pos = CheckPos(L, 2, len);
    uint64_t n = 0;
    if (!DecodeVarint(s, len, pos, n)) return Fail(L, "malformed length");
    // Compares with what remains instead of testing pos + n, which a huge length could wrap. Past
    // this line n also fits size_t.
    if (n > len - pos) return Fail(L, "truncated length-delimited value");
    lua_pushlstring(L, reinterpret_cast<const char*>(s + pos), static_cast<size_t>(n));
    lua_pushnumber(L, static_cast<lua_Number>(pos + n + 1));
    return 2;
}

int TagEncode(lua_State* L) {
    uint64_t field = CheckBits(L, 1, 1, 536870912.0);  // field numbers are 29 bits
    uint64_t type = CheckBits(L, 2, 0, 8);
    // The low three bits hold the wire type: field 1 with type 2 gives 8 | 2 = 10, a single byte.
    // The largest tag fits in 32 bits.
    PushVarint(L, (field << 3) | type);
    return 1;
}

int TagDecode(lua_State* L) {
    size_t len = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &len));
    size_t pos = CheckPos(L, 2, len);
    uint64_t v = 0;
    // Mirrors the limits of TagEncode: a value above 32 bits would mean a field beyond 29 bits,
    // and field 0 is not valid.
    if (!DecodeVarint(s, len, pos, v) || (v >> 32) != 0 || (v >> 3) == 0) return Fail(L, "malformed tag");
    lua_pushnumber(L, static_cast<lua_Number>(v >> 3));
    lua_pushnumber(L, static_cast<lua_Number>(v & 7));
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return 3;
}

const luaL_Reg kPrimitives[] = {
    {"varint_encode", VarintEncode}, {"varint_decode", VarintDecode}, {"zigzag_encode", ZigZagEncode},
    {"zigzag_decode", ZigZagDecode}, {"fixed32_encode", Fixed32Encode}, {"fixed32_decode", Fixed32Decode},
    {"fixed64_encode", Fixed64Encode}, {"fixed64_decode", Fixed64Decode}, {"bytes_encode", BytesEncode},
    {"bytes_decode", BytesDecode}, {"tag_encode", TagEncode}, {"tag_decode", TagDecode},
    {nullptr, nullptr}};

}  // namespace

size_t EncodeVarint(uint64_t v, unsigned char out[10]) {
    size_t n = 0;
    while (v >= 0x80) {
        // Low seven bits go first, with the top bit meaning "more follows": 300 is written as AC,
        // then v becomes 2 and the last byte is 02.
        out[n++] = static_cast<unsigned char>(v | 0x80);
        v >>= 7;
    }
    out[n++] = static_cast<unsigned char>(v);
    return n;
}

// pos moves on success only; after a failure v may hold the bits gathered so far. Padded forms are
// accepted, so 80 00 reads as 0.
bool DecodeVarint(const unsigned char* data, size_t len, size_t& pos, uint64_t& v) {
    v = 0;
    for (size_t i = 0; i < 10; ++i) {
        if (pos + i >= len) return false;
        unsigned char byte = data[pos + i];
        // Nine bytes carry 63 bits, leaving one for the tenth. This also refuses a tenth byte that
        // asks for an eleventh.
        if (i == 9 && byte > 1) return false;  // more than 64 bits
        v |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
        if (!(byte & 0x80)) {
            pos += i + 1;
            return true;
        }
    }
    return false;
}

void AddPrimitives(lua_State* L, const char* name, const char* version) {
    for (const luaL_Reg* r = kPrimitives; r->name; ++r) {
        lua_pushcfunction(L, r->func);
        // The function was just pushed, so the caller's table is at -2; setfield pops the function
        // and leaves the table on top again.
        lua_setfield(L, -2, r->name);
    }
    lua_pushstring(L, name);
    lua_setfield(L, -2, "_NAME");
    lua_pushstring(L, version);
    lua_setfield(L, -2, "_VERSION");
}

}  // namespace quendra::wire
