// Native modules inside the state: require names, struct formats, wire primitives.
#include "engine/lua/native_modules.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>

#include "engine/lua/lua_state.h"

namespace quendra {
namespace {

// Runs small Lua chunks in an embedded state and checks the native modules from the C++ side. The
// fixture opens the modules in a new state for each test, Run hands a chunk to that state, and the
// chunk's return values are compared in C++. Tables of rows are spliced into Lua scripts, so
// adding a case means adding a row. Packed bytes go through Hex, two lowercase digits per byte, so
// that a mismatch prints readable text. Misuse is caught with Lua's pcall, while malformed wire
// data must come back as nil plus a message.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Iterates as unsigned char because plain char may be signed, and a byte like 0xfe would then
    // index digits with a negative number. Here 0xfe splits into 15 and 14 and gives "fe".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class NativeModulesTest : public ::testing::Test {
protected:
    void SetUp() override { OpenNativeModules(lua); }
    LuaResult Run(const std::string& code) { return lua.DoString(code, "t.lua"); }
    LuaState lua;
};

TEST_F(NativeModulesTest, EveryModuleIsReachableByRequire) {
    struct Case {
        const char* module;
        const char* probe;  // an expression of `m` that must be true
    };
    // The backslashes are doubled so that Lua, not C++, reads the escapes: '\172\2' is the varint
    // of 300, whose low seven bits 44 plus the continuation bit make 172, followed by 2.
    const Case cases[] = {
        {"cjson", "m.encode({1, 2, 'x'}) == '[1,2,\"x\"]' and m.decode('{\"a\":5}').a == 5"},
        {"cjson.safe", "m.decode('{') == nil and m ~= require('cjson')"},
        {"lpeg", "m.match(m.P('ab') * m.C(m.R('09')^1), 'ab123') == '123'"},
        {"socket.core", "type(m.gettime()) == 'number' and type(m.tcp) == 'function'"},
        {"mime.core", "m.b64('abc') == 'YWJj'"},
        {"struct", "m.unpack('<h', m.pack('<h', -2)) == -2 and m._NAME == 'struct'"},
        {"pb", "m.varint_encode(300) == '\\172\\2' and m._NAME == 'pb'"},
        {"sproto.core", "m._NAME == 'sproto.core' and m.zigzag_encode(-1) == 1"},
        {"protobuf.c", "m._NAME == 'protobuf.c' and type(m._VERSION) == 'string'"},
        {"bit", "m.band(0xff, 0x0f) == 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // The module is bound to the local m first, so a probe may call require itself, as the
        // cjson.safe row does to show that it is a separate table.
        LuaResult r = Run(std::string("local m = require '") + c.module + "' return " + c.probe);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r[0].ToBoolean());
    }
    // DoString must leave the Lua stack balanced, however many rows ran before.
    EXPECT_EQ(lua.GetTop(), 0);
}

TEST_F(NativeModulesTest, LuaSocketsOwnScriptsFindTheCores) {
    // Debian's socket.lua and mime.lua sit on LuaJIT's default package.path.
    LuaResult r = Run("local socket = require 'socket' local mime = require 'mime' "
                      "return type(socket.connect), socket == require('socket.core'), type(mime.encode)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToString(), "function");
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_EQ(r[2].ToString(), "function");
}

// Uses a bare state without OpenNativeModules, so that the only opener counted is the one
// registered here.
TEST(NativeModulesPreload, OpensOnFirstRequireOnly) {
    LuaState lua;
    // Static because the opener has to be a lambda without captures to convert to a C function
    // pointer. It is set to 0 again below since a static survives a repeated run in the same
    // process.
    static int opened = 0;
    opened = 0;
    PreloadModule(lua.L(), "custom.mod", [](lua_State* L) -> int {
        ++opened;
        lua_newtable(L);
        lua_pushliteral(L, "yes");
        lua_setfield(L, -2, "custom");
        return 1;
    });
    EXPECT_EQ(opened, 0);
    // Three require calls but one opening: the first stores the returned table in package.loaded
    // and the others get that same table, which the equality check compares by identity.
    LuaResult r = lua.DoString("return require('custom.mod').custom, require('custom.mod') == require('custom.mod')");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToString(), "yes");
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_EQ(opened, 1);
}

// Each row is checked twice: the packed bytes against the hex text, then the unpacked values
// against the originals. The second check alone would miss a byte order that is wrong in both
// directions.
TEST_F(NativeModulesTest, StructRoundTrips) {
    struct Case {
        const char* format;
        const char* values;  // Lua expressions
        const char* hex;     // the packed bytes
    };
    // Padding rows show the layout rules: "!4 b i" puts three zero bytes after the first value so
    // that the int starts at offset 4, and "! b d" puts seven before the double. In ">=h" the
    // later sign wins, giving the native little-endian order.
    const Case cases[] = {
        {">h", "1", "0001"},
        {"<h", "-2", "feff"},
        {">H", "65535", "ffff"},
        {"<i3", "-2", "feffff"},
        {">I3", "0x123456", "123456"},
        {"<b B", "-1, 255", "ffff"},
        {">j", "-2", "fffffffffffffffe"},
        {">J", "2^53", "0020000000000000"},
        {"<l", "-1", "ffffffffffffffff"},
        {">d", "1.5", "3ff8000000000000"},
        {"<f", "-2", "000000c0"},
        {"!4 b i", "1, 2", "0100000002000000"},
        {"! b d", "1, 1", "0100000000000000000000000000f03f"},
        {"b x h", "1, 2", "01000200"},
        {"s z", "'ab', ''", "616200" "00"},
        {"c3", "'abc'", "616263"},
        {">=h", "1", "0100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // The values text is pasted twice, as arguments of pack and as the table of wanted
        // results. Unpack also returns the next position, so t must be one longer than want and
        // end in #s + 1: for "<b B" with -1 and 255, t is {-1, 255, 3}.
        std::string code = std::string("local s = struct.pack('") + c.format + "', " + c.values +
                           ") local t = {struct.unpack('" + c.format + "', s)} local want = {" + c.values +
                           "} for i = 1, #want do if t[i] ~= want[i] then return s, false, i end end "
                           "return s, #t == #want + 1 and t[#t] == #s + 1";
        LuaResult r = Run(code);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Hex(*r[0].AsString()), c.hex);
        EXPECT_TRUE(r[1].ToBoolean()) << "value " << r[2].ToInteger();
    }
}

TEST_F(NativeModulesTest, StructSizesLengthsAndMisuse) {
    // The B before c0 reads 3, and c0 then takes three characters and replaces that count in the
    // results, so n is "abc" and rest is the code of X. The final \9 stays unread. The sizes
    // include padding: 4+2, 1+3+4 and 1+7+8.
    LuaResult r = Run(R"(
        local n, rest = struct.unpack('>B c0 B', '\3abcX' .. '\9')
        return struct.size('>i4 h'), struct.size('!4 b i'), struct.size('!8 b d'), n, rest,
               select('#', struct.unpack('b', '\1\2', 2)), struct.unpack('b', '\1\2', 2))");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 6);
    EXPECT_EQ(r[1].ToInteger(), 8);
    EXPECT_EQ(r[2].ToInteger(), 16);
    EXPECT_EQ(r[3].ToString(), "abc");  // c0 takes its length from the previous value
    EXPECT_EQ(r[4].ToInteger(), static_cast<int>('X'));
    // One value plus the next position, even when reading starts at offset 2.
    EXPECT_EQ(r[5].ToInteger(), 2);
    EXPECT_EQ(r[6].ToInteger(), 2);

    struct Case {
        const char* code;
        const char* fragment;
    };
    // The range rows sit just outside the limits: 128 for a signed byte and 256 for an unsigned
    // one. NaN must fail the range check too. An embedded zero is refused for 's' because
    // unpacking would stop there and lose the rest.
    const Case cases[] = {
        {"struct.pack('b', 128)", "number out of range"},
        {"struct.pack('B', 256)", "number out of range"},
        {"struct.pack('i2', 0/0)", "number out of range"},
        {"struct.pack('i9', 1)", "integer size 9"},
        {"struct.pack('q', 1)", "invalid format option 'q'"},
        {"struct.pack('!3 i', 1)", "alignment 3 is not a power of 2"},
        {"struct.unpack('>i4', 'abc')", "data string too short"},
        {"struct.unpack('s', 'abc')", "unfinished string"},
        {"struct.unpack('b', 'a', 3)", "offset out of string"},
        {"struct.size('s')", "variable-length format"},
        {"struct.pack('c5', 'abc')", "string too short"},
        {"struct.pack('s', 'a\\0b')", "string contains zeros"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // pcall turns the raised error into ordinary results, so the chunk itself succeeds and
        // e.ok must hold even for misuse; the message is the second result.
        LuaResult e = Run(std::string("return pcall(function() return ") + c.code + " end)");
        ASSERT_TRUE(e.ok) << e.error;
        EXPECT_FALSE(e[0].ToBoolean());
        EXPECT_NE(e[1].ToString().find(c.fragment), std::string::npos) << e[1].ToString();
    }
}

TEST_F(NativeModulesTest, VarintsAndZigZag) {
    struct Case {
        const char* value;
        const char* hex;
        const char* zigzag;
    };
    // Negative values are encoded as 64-bit two's complement and take ten bytes. Zigzag maps n to
    // 2n and a negative n to -2n-1, so 300 gives 600 and -1 gives 1. The last row, 2^53, is where
    // doubles stop holding every integer exactly.
    const Case cases[] = {
        {"0", "00", "0"},
        {"1", "01", "2"},
        {"-1", "ffffffffffffffffff01", "1"},
        {"127", "7f", "254"},
        {"128", "8001", "256"},
        {"300", "ac02", "600"},
        {"2147483647", "ffffffff07", "4294967294"},
        {"-2147483648", "80808080f8ffffffff01", "4294967295"},
        {"2^32", "8080808010", "8589934592"},
        {"2^53", "8080808080808010", "2^54"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The third argument of varint_decode asks for a signed result, without which the negative
        // rows could not compare equal to v.
        LuaResult r = Run(std::string("local v = ") + c.value +
                          " local s = pb.varint_encode(v) local d, nextpos = pb.varint_decode(s, 1, true)"
                          " return s, d == v, nextpos == #s + 1, pb.zigzag_encode(v) == " + c.zigzag +
                          ", pb.zigzag_decode(pb.zigzag_encode(v)) == v");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Hex(*r[0].AsString()), c.hex);
        EXPECT_TRUE(r[1].ToBoolean());
        EXPECT_TRUE(r[2].ToBoolean());
        EXPECT_TRUE(r[3].ToBoolean());
        EXPECT_TRUE(r[4].ToBoolean());
    }
}

TEST_F(NativeModulesTest, FixedLengthDelimitedTagsAndMalformedInput) {
    // Every decode returns the next position, which feeds the following call, so a wrong length in
    // one field derails all later ones. The fixed32 field is read twice from p4, once unsigned and
    // once signed.
    LuaResult r = Run(R"(
        local msg = pb.tag_encode(1, 0) .. pb.varint_encode(150) .. pb.tag_encode(2, 2) .. pb.bytes_encode("hi")
                    .. pb.fixed32_encode(-1) .. pb.fixed64_encode(2^40)
        local f1, w1, p = pb.tag_decode(msg)
        local v, p2 = pb.varint_decode(msg, p)
        local f2, w2, p3 = pb.tag_decode(msg, p2)
        local s, p4 = pb.bytes_decode(msg, p3)
        local u32, p5 = pb.fixed32_decode(msg, p4)
        local s32 = pb.fixed32_decode(msg, p4, true)
        local u64, p6 = pb.fixed64_decode(msg, p5)
        return msg, f1, w1, v, f2, w2, s, u32, s32, u64, p6 == #msg + 1)");
    ASSERT_TRUE(r.ok) << r.error;
    // Tag 08 is field 1 with type 0 and 9601 is 150; tag 12 is field 2 with type 2, followed by
    // length 02 and "hi". In 2^40 the sixth little-endian byte is 01.
    EXPECT_EQ(Hex(*r[0].AsString()), "089601" "12026869" "ffffffff" "0000000000010000");
    EXPECT_EQ(r[1].ToInteger(), 1);
    EXPECT_EQ(r[2].ToInteger(), 0);
    EXPECT_EQ(r[3].ToInteger(), 150);
    EXPECT_EQ(r[4].ToInteger(), 2);
    EXPECT_EQ(r[5].ToInteger(), 2);
    EXPECT_EQ(r[6].ToString(), "hi");
    EXPECT_EQ(r[7].ToInteger(), 4294967295);
    EXPECT_EQ(r[8].ToInteger(), -1);
    EXPECT_EQ(r[9].ToInteger(), int64_t{1} << 40);
    EXPECT_TRUE(r[10].ToBoolean());

    struct Case {
        const char* call;
        const char* message;
    };
    // Nine continuation bytes carry 63 bits, so a tenth byte may add only one more; the value 2
    // there would overflow 64 bits. A zero tag is malformed because its field number is 0.
    const Case cases[] = {
        {"pb.varint_decode('\\128')", "malformed varint"},
        {"pb.varint_decode('')", "malformed varint"},
        {"pb.varint_decode('\\255\\255\\255\\255\\255\\255\\255\\255\\255\\2')", "malformed varint"},
        {"pb.bytes_decode('\\5ab')", "truncated length-delimited value"},
        {"pb.fixed32_decode('abc')", "truncated fixed-size value"},
        {"pb.fixed64_decode('abcdefg')", "truncated fixed-size value"},
        {"pb.tag_decode('\\0')", "malformed tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // No pcall here: bad input data must not raise, or the chunk would fail and e.ok would be
        // false.
        LuaResult e = Run(std::string("return ") + c.call);
        ASSERT_TRUE(e.ok) << e.error;
        EXPECT_TRUE(e[0].IsNil());
        EXPECT_EQ(e[1].ToString(), c.message);
    }
    // Arguments out of range are the caller's mistake and do raise, unlike the malformed data
    // above. 2^32 and 2^64 are each one past the largest unsigned value of their width.
    for (const char* call : {"pb.fixed32_encode(2^32)", "pb.tag_encode(0, 0)", "pb.varint_encode(2^64)"}) {
        SCOPED_TRACE(call);
        LuaResult misuse = Run(std::string("return pcall(function() return ") + call + " end)");
        ASSERT_TRUE(misuse.ok);
        EXPECT_FALSE(misuse[0].ToBoolean());
        EXPECT_NE(misuse[1].ToString().find("number out of range"), std::string::npos) << misuse[1].ToString();
    }
}

}  // namespace
}  // namespace quendra
