// The `struct` module: struct.pack(fmt, ...), struct.unpack(fmt, s [, pos]) and struct.size(fmt).
//
// Format: '<' little endian, '>' big endian, '=' native, '![n]' maximum alignment n (native
// without n; default 1, no padding), ' ' ignored; 'b'/'B' char, 'h'/'H' short, 'l'/'L' long,
// 'j'/'J' 64-bit integer, 'T' size_t, 'i[n]'/'I[n]' integer of n bytes (default int), 'f' float,
// 'd' double, 's' and 'z' zero-terminated string, 'x' one zero byte, 'c[n]' n characters (c0:
// the whole string when packing, a length taken from the previous value when unpacking).
// Integers are at most 8 bytes; numbers that do not fit the field are refused, not wrapped.
//
// Written in C style: luaL_error is called with no C++ object alive on the frame.
#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Packs Lua values into binary strings and reads them back, driven by a format string scanned from
// left to right. Pack, Unpack and Size share one loop shape: Flag consumes characters that change
// the Header, OptionSize gives an item's width and eats the digits after it, then Padding aligns
// the running position. Header and position are locals of each call, so a flag affects only the
// items after it and nothing carries over to the next call. Integers travel as 64-bit
// two's-complement patterns laid out byte by byte, while floats are copied whole and reversed when
// the byte order differs from the machine's.
enum Endian { kLittle, kBig };

// The compiler places d at the first offset after c that suits a double, so that offset is the
// platform's alignment for double, which '!' without digits selects.
struct AlignProbe {
    char c;
    double d;
};
constexpr int kNativeAlign = static_cast<int>(offsetof(AlignProbe, d));
// Also the size of the byte array in PutInt, so OptionSize must refuse wider integers before they
// get there.
constexpr size_t kMaxInt = 8;

struct Header {
    Endian endian;
    int align;
};

// Stores 1 in two bytes and looks at the first: it is 1 on a little-endian machine and 0 on a
// big-endian one.
Endian NativeEndian() {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first ? kLittle : kBig;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Advances the caller's format pointer past the digits, so the main loop resumes at the next
// option. Without digits nothing is consumed and the fallback applies, which keeps "c" (1)
// distinct from "c0" (0).
size_t ReadNumber(lua_State* L, const char** fmt, size_t fallback) {
    if (!IsDigit(**fmt)) return fallback;
    size_t n = 0;
    do {
        // Tested before the multiplication, so the largest number that can come out is 1000000009,
        // which still fits an int and a 32-bit size_t.
        if (n > 100000000) luaL_error(L, "struct: size in format is too large");
        n = n * 10 + static_cast<size_t>(*(*fmt)++ - '0');
    } while (IsDigit(**fmt));
    return n;
}

// Size of one item; 0 for items without a fixed size ('s', 'z', 'c0') and for flags.
size_t OptionSize(lua_State* L, char opt, const char** fmt) {
    switch (opt) {
        case 'b': case 'B': case 'x': return 1;
        case 'h': case 'H': return sizeof(short);
        case 'l': case 'L': return sizeof(long);
        case 'j': case 'J': return 8;
        case 'T': return sizeof(size_t);
        case 'f': return sizeof(float);
        case 'd': return sizeof(double);
        case 's': case 'z': return 0;
        case 'c': return ReadNumber(L, fmt, 1);
        case 'i': case 'I': {
            size_t n = ReadNumber(L, fmt, sizeof(int));
            if (n == 0 || n > kMaxInt) luaL_error(L, "struct: integer size %d is not within 1..%d", (int)n, (int)kMaxInt);
            return n;
        }
        // luaL_error does not return; the return after it only completes the function for the
        // compiler.
        default: luaL_error(L, "struct: invalid format option '%c'", opt); return 0;
    }
}

// Bytes needed before an item, which is aligned to the smaller of its size and the current
// maximum. With '!8', a 4-byte integer at position 5 aligns to 4: 5 & 3 is 1, so 3 bytes are added
// and it starts at 8. The outer mask turns a full step of 4 into 0 when the position is already
// aligned.
size_t Padding(const Header& h, size_t pos, size_t size, char opt) {
    if (opt == 'c' || opt == 's' || opt == 'z' || opt == 'x' || size <= 1) return 0;
    size_t align = size < static_cast<size_t>(h.align) ? size : static_cast<size_t>(h.align);
    if (align <= 1) return 0;
    return (align - (pos & (align - 1))) & (align - 1);
}

// Handles flags; returns true when opt was one.
bool Flag(lua_State* L, Header& h, char opt, const char** fmt) {
    // Flags have to be tried before OptionSize, which raises an error for these characters.
    switch (opt) {
        case ' ': return true;
        case '<': h.endian = kLittle; return true;
        case '>': h.endian = kBig; return true;
        case '=': h.endian = NativeEndian(); return true;
        case '!': {
            size_t a = ReadNumber(L, fmt, kNativeAlign);
            // a & (a - 1) clears the lowest set bit, so it is zero only when a single bit was set:
            // 8 & 7 gives 0, but 6 & 5 gives 4.
            if (a == 0 || (a & (a - 1)) != 0) luaL_error(L, "struct: alignment %d is not a power of 2", (int)a);
            h.align = static_cast<int>(a);
            return true;
        }
        default: return false;
    }
}

// Takes bytes from the low end of v and places them from the front or the back. 0x1234 in two
// bytes becomes 34 12 little endian and 12 34 big endian.
void PutInt(luaL_Buffer* b, uint64_t v, const Header& h, size_t size) {
    char bytes[kMaxInt];
    for (size_t i = 0; i < size; ++i) {
        bytes[h.endian == kLittle ? i : size - 1 - i] = static_cast<char>(v & 0xff);
        v >>= 8;
    }
    luaL_addlstring(b, bytes, size);
}

uint64_t GetInt(const char* p, const Header& h, size_t size, bool isSigned) {
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) {
        // Visits the most significant byte first in either byte order, so the shift below builds
        // the value the same way for both.
        unsigned char byte = static_cast<unsigned char>(p[h.endian == kLittle ? size - 1 - i : i]);
        v = (v << 8) | byte;
    }
    if (isSigned && size < 8) {
        uint64_t sign = uint64_t{1} << (size * 8 - 1);
        // Extends the sign to 64 bits. For one byte 0xFE, the xor with 0x80 gives 0x7E and
        // subtracting 0x80 gives -2; 0x7F comes back as 0x7F. An 8-byte field already fills v and
        // needs no extension.
        v = (v ^ sign) - sign;
    }
    return v;
}

bool Unsigned(char opt) { return opt == 'B' || opt == 'H' || opt == 'L' || opt == 'J' || opt == 'T' || opt == 'I'; }

// A number as the two's-complement bits of a field of `size` bytes.
uint64_t IntegerBits(lua_State* L, int arg, size_t size, bool isUnsigned) {
    // Fractions are dropped toward zero before the range test, so 3.7 packs as 3.
    double d = std::trunc(luaL_checknumber(L, arg));
    double lo = isUnsigned ? 0.0 : -std::ldexp(1.0, static_cast<int>(size * 8 - 1));
    // The upper limit is exclusive because a value such as 2^63 - 1 has no exact double, while
    // 2^63 does. One signed byte takes -128 up to but not including 128, an unsigned one 0 up to
    // 256.
    double end = std::ldexp(1.0, static_cast<int>(size * 8 - (isUnsigned ? 0 : 1)));
    // Negative values are also accepted for unsigned fields, as their two's complement.
    if (isUnsigned && d < 0) lo = -std::ldexp(1.0, static_cast<int>(size * 8 - 1));
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(d >= lo && d < end)) luaL_argerror(L, arg, "number out of range for its field");
    // Converting a negative double straight to an unsigned type is undefined, so it goes through
    // int64_t first.
    if (d < 0) return static_cast<uint64_t>(static_cast<int64_t>(d));
    return static_cast<uint64_t>(d);
}

void PutFloat(luaL_Buffer* b, const void* raw, size_t size, const Header& h) {
    // Room for a double, the widest type the callers pass.
    char bytes[8];
    std::memcpy(bytes, raw, size);
    if (h.endian != NativeEndian())
        for (size_t i = 0; i < size / 2; ++i) {
            char t = bytes[i];
            bytes[i] = bytes[size - 1 - i];
            bytes[size - 1 - i] = t;
        }
    luaL_addlstring(b, bytes, size);
}

void GetFloat(const char* p, void* raw, size_t size, const Header& h) {
    char bytes[8];
    // The item can start at any offset in the string, so it is copied out instead of being read
    // through a float or double pointer.
    std::memcpy(bytes, p, size);
    if (h.endian != NativeEndian())
        for (size_t i = 0; i < size / 2; ++i) {
            char t = bytes[i];
            bytes[i] = bytes[size - 1 - i];
            bytes[size - 1 - i] = t;
        }
    std::memcpy(raw, bytes, size);
}

int Pack(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    Header h{NativeEndian(), 1};
    int arg = 2;
    // Bytes written so far, padding included; alignment is counted from the start of the output.
    size_t total = 0;
    luaL_Buffer b;
    // The buffer may keep partial pieces on the Lua stack above the arguments. Arguments are
    // therefore read by positive index, and luaL_pushresult has to finish the buffer before
    // returning.
    luaL_buffinit(L, &b);
    while (*fmt) {
        char opt = *fmt++;
        if (Flag(L, h, opt, &fmt)) continue;
        size_t size = OptionSize(L, opt, &fmt);
        for (size_t pad = Padding(h, total, size, opt); pad > 0; --pad, ++total) luaL_addchar(&b, '\0');
        switch (opt) {
            case 'x':
                luaL_addchar(&b, '\0');
                break;
            case 'f': {
                float f = static_cast<float>(luaL_checknumber(L, arg++));
                PutFloat(&b, &f, sizeof f, h);
                break;
            }
            case 'd': {
                double d = luaL_checknumber(L, arg++);
                PutFloat(&b, &d, sizeof d, h);
                break;
            }
            case 'c': {
                size_t len = 0;
                const char* s = luaL_checklstring(L, arg, &len);
                // For 'c0' the actual length replaces the zero, so that total advances by what was
                // written.
                if (size == 0) size = len;
                // A longer string is cut to the field: "c3" with "abcdef" writes "abc".
                if (len < size) luaL_argerror(L, arg, "string too short");
                luaL_addlstring(&b, s, size);
                ++arg;
                break;
            }
            case 's':
            case 'z': {
                size_t len = 0;
                const char* s = luaL_checklstring(L, arg, &len);
                // An embedded zero would end the string early when it is unpacked.
                if (std::strlen(s) != len) luaL_argerror(L, arg, "string contains zeros");
                // Lua keeps a zero after a string's last byte, so copying len + 1 bytes writes the
                // terminator as well.
                luaL_addlstring(&b, s, len + 1);
                size = len + 1;
                ++arg;
                break;
            }
            // Only integer options get here, since OptionSize has already refused unknown
            // characters.
            default: {
                uint64_t bits = IntegerBits(L, arg++, size, Unsigned(opt));
                PutInt(&b, bits, h, size);
                break;
            }
        }
        total += size;
    }
    luaL_pushresult(&b);
    return 1;
}

int Unpack(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    size_t len = 0;
    const char* data = luaL_checklstring(L, 2, &len);
    lua_Number start = luaL_optnumber(L, 3, 1);
    // One past the end is allowed, so an empty remainder can be unpacked with a format that needs
    // no data.
    luaL_argcheck(L, start >= 1 && start <= static_cast<lua_Number>(len) + 1, 3, "offset out of string");
    size_t pos = static_cast<size_t>(start) - 1;
    Header h{NativeEndian(), 1};
    int results = 0;
    while (*fmt) {
        char opt = *fmt++;
        if (Flag(L, h, opt, &fmt)) continue;
        size_t size = OptionSize(L, opt, &fmt);
        pos += Padding(h, pos, size, opt);
        if (opt == 'c' && size == 0) {  // length from the previous value, which is consumed
            if (results == 0 || !lua_isnumber(L, -1)) luaL_error(L, "struct: format 'c0' needs a previous size");
            lua_Number n = lua_tonumber(L, -1);
            // Bounded by the whole string before the cast, which also refuses NaN; whether enough
            // bytes remain after pos is checked further down.
            if (!(n >= 0 && n <= static_cast<lua_Number>(len))) luaL_error(L, "struct: bad size for 'c0'");
            size = static_cast<size_t>(n);
            // The length is replaced by the string it measured. "Bc0" on the bytes 3, 'a', 'b',
            // 'c' reads 3, drops it, and returns "abc" and the position 5.
            lua_pop(L, 1);
            --results;
        }
        if (opt == 's' || opt == 'z') {
            // Padding can carry pos beyond the data, so it is compared first to keep len - pos
            // from wrapping.
            const char* end = pos <= len ? static_cast<const char*>(std::memchr(data + pos, '\0', len - pos)) : nullptr;
            if (!end) luaL_error(L, "struct: unfinished string in data");
            size = static_cast<size_t>(end - (data + pos)) + 1;
        }
        // Comparing size with the remaining length avoids the sum pos + size, which could wrap
        // around for a large size.
        if (pos > len || size > len - pos) luaL_error(L, "struct: data string too short");
        // One slot for this item and one for the closing position pushed after the loop.
        luaL_checkstack(L, 2, "too many results");
        switch (opt) {
            case 'x':
                break;
            case 'f': {
                float f;
                GetFloat(data + pos, &f, sizeof f, h);
                lua_pushnumber(L, f);
                ++results;
                break;
            }
            case 'd': {
                double d;
                GetFloat(data + pos, &d, sizeof d, h);
                lua_pushnumber(L, d);
                ++results;
                break;
            }
            case 'c':
                lua_pushlstring(L, data + pos, size);
                ++results;
                break;
            case 's':
            case 'z':
                // The terminator is counted in size so that pos moves past it, but it is left out
                // of the result.
                lua_pushlstring(L, data + pos, size - 1);
                ++results;
                break;
            default: {
                bool isSigned = !Unsigned(opt);
                uint64_t v = GetInt(data + pos, h, size, isSigned);
                // The bits must pass through int64_t for a signed field, or -2 would come out as a
                // number near 2^64. Values beyond 2^53 may round to the nearest double.
                lua_pushnumber(L, isSigned ? static_cast<lua_Number>(static_cast<int64_t>(v)) : static_cast<lua_Number>(v));
                ++results;
                break;
            }
        }
        pos += size;
    }
    // Given one-based, so a script can pass it as the third argument of the next unpack call.
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return results + 1;
}

int Size(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    Header h{NativeEndian(), 1};
    size_t pos = 0;
    while (*fmt) {
        char opt = *fmt++;
        if (Flag(L, h, opt, &fmt)) continue;
        size_t size = OptionSize(L, opt, &fmt);
        if (opt == 's' || opt == 'z' || (opt == 'c' && size == 0))
            luaL_argerror(L, 1, "variable-length format");
        // Padding sees pos before the addition. "!4bi4" gives 1, then 3 bytes of padding plus 4,
        // so 8; without '!4' the result is 5.
        pos += Padding(h, pos, size, opt) + size;
    }
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return 1;
}

const luaL_Reg kFunctions[] = {{"pack", Pack}, {"unpack", Unpack}, {"size", Size}, {nullptr, nullptr}};

}  // namespace

extern "C" int luaopen_struct(lua_State* L) {
    // Leaves the module table on the stack, where it receives the two fields below and then serves
    // as the return value.
    luaL_register(L, "struct", kFunctions);
    lua_pushliteral(L, "struct");
    lua_setfield(L, -2, "_NAME");
    lua_pushliteral(L, "quendra-struct 1.0");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}
