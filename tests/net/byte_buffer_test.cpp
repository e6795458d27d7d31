// ByteBuffer: the exact bytes of each encoding, and reads that must fail rather than misread.
#include "net/byte_buffer.h"

#include <gtest/gtest.h>

#include <functional>

namespace quendra {
namespace {

// Pins the wire format of ByteBuffer by comparing exact bytes, then reading them back. A
// default-constructed buffer is a writer and one built from bytes is a reader; the tests fill a
// writer, take its content with ToBytes and hand that to a reader. Integers and counts are
// little-endian, while float and double are big-endian. A failed call returns false or an empty
// optional and leaves its reason in LastError, and a failed counted read must also leave the
// position where it was.
std::string Written(const std::function<bool(ByteBuffer&)>& write) {
    ByteBuffer b;
    EXPECT_TRUE(write(b));
    return b.ToBytes().value_or("<failed>");
}

TEST(ByteBufferTest, WritesExactBytes) {
    struct Case {
        const char* name;
        std::function<bool(ByteBuffer&)> write;
        // A std::string rather than a C string, because the expected bytes contain zeros; rows
        // with zeros pass an explicit length so the literal is not cut at the first one.
        std::string bytes;
    };
    const Case cases[] = {
        {"byte keeps the low 8 bits", [](ByteBuffer& b) { return b.WriteByte(0x1FE); }, "\xFE"},
        {"short little-endian", [](ByteBuffer& b) { return b.WriteShort(0x1234); }, "\x34\x12"},
        {"short written unsigned", [](ByteBuffer& b) { return b.WriteShort(-1); }, "\xFF\xFF"},
        {"int little-endian", [](ByteBuffer& b) { return b.WriteInt(0x01020304); }, "\x04\x03\x02\x01"},
        {"negative int", [](ByteBuffer& b) { return b.WriteInt(-2); }, "\xFE\xFF\xFF\xFF"},
        {"long little-endian", [](ByteBuffer& b) { return b.WriteLong(0x0102030405060708LL); },
         "\x08\x07\x06\x05\x04\x03\x02\x01"},
        {"float big-endian", [](ByteBuffer& b) { return b.WriteFloat(1.0f); }, std::string("\x3F\x80\0\0", 4)},
        {"double big-endian", [](ByteBuffer& b) { return b.WriteDouble(-2.0); }, std::string("\xC0\0\0\0\0\0\0\0", 8)},
        {"string has a 4-byte count", [](ByteBuffer& b) { return b.WriteString("h\u00E9"); },
         std::string("\3\0\0\0h\xC3\xA9", 7)},
        {"empty string", [](ByteBuffer& b) { return b.WriteString(""); }, std::string(4, '\0')},
        {"bytes have a 4-byte count", [](ByteBuffer& b) { return b.WriteBytes(std::string("\0\1", 2)); },
         std::string("\2\0\0\0\0\1", 6)},
        {"buffer as bytes", [](ByteBuffer& b) { return b.WriteBuffer("xy"); }, std::string("\2\0\0\0xy", 6)},
        {"buffer without count", [](ByteBuffer& b) { return b.WriteBufferNoLength("xy"); }, "xy"},
        {"in order", [](ByteBuffer& b) { return b.WriteByte(1) && b.WriteShort(2) && b.Flush(); },
         std::string("\1\2\0", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.write), c.bytes);
    }
}

TEST(ByteBufferTest, ReadsBackWhatWasWritten) {
    ByteBuffer w;
    // Written in exactly the order of the reads below, as the format carries no type marks. The
    // piece starting with \3\0 is a hand-made 2-byte count for ReadString, since WriteString
    // writes a 4-byte one. The uncounted "rest" has to come last because ReadAllBuffer takes
    // everything left.
    ASSERT_TRUE(w.WriteByte(200) && w.WriteShort(0x8001) && w.WriteInt(-123456) && w.WriteLong(-(1LL << 40)) &&
                w.WriteFloat(3.5f) && w.WriteDouble(-0.125) && w.WriteBytes("raw") && w.WriteBuffer("buf") &&
                w.WriteBufferNoLength(std::string("\3\0abc", 5)) && w.WriteBufferNoLength("rest"));
    ByteBuffer r(*w.ToBytes());
    EXPECT_EQ(r.ReadByte(), 200);
    // 0x8001 is 32769, which read as a signed 16-bit value is 32769 - 65536 = -32767. The byte 200
    // above comes back unsigned.
    EXPECT_EQ(r.ReadShort(), -32767) << "read signed";
    EXPECT_EQ(r.ReadInt(), -123456);
    EXPECT_EQ(r.ReadLong(), -(1LL << 40));
    // Exact comparison works because 3.5 and -0.125 have finite binary forms.
    EXPECT_EQ(r.ReadFloat(), 3.5f);
    EXPECT_EQ(r.ReadDouble(), -0.125);
    EXPECT_EQ(r.ReadBytes(), "raw");
    EXPECT_EQ(r.ReadBuffer(), "buf");
    EXPECT_EQ(r.ReadString(), "abc");
    EXPECT_EQ(r.ReadAllBuffer(), "rest");
    EXPECT_EQ(r.Remaining(), 0u);
    // At the end, reading the remainder succeeds with an empty string, while a read that needs a
    // byte fails.
    EXPECT_EQ(r.ReadAllBuffer(), "");
    EXPECT_EQ(r.ReadByte(), std::nullopt);
}

// Pins the mismatch between the two count widths: both calls succeed, so nothing but the wrong
// text reveals it. Of the nine bytes written, two serve as the count and five as text, leaving
// "lo".
TEST(ByteBufferTest, WriteStringIsNotReadableWithReadString) {
    ByteBuffer w;
    ASSERT_TRUE(w.WriteString("hello"));
    ByteBuffer r(*w.ToBytes());
    // The 2-byte count reads 5, then the two zero bytes of the 4-byte count are taken as text.
    EXPECT_EQ(r.ReadString(), std::string("\0\0hel", 5));
    EXPECT_EQ(r.ReadAllBuffer(), "lo");
}

TEST(ByteBufferTest, CountedReadsFailWithoutMoving) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<bool(ByteBuffer&)> read;  // true when the read succeeded
        const char* error;
    };
    // The first literal is split because a hex escape would swallow the letters abc as further
    // digits. The 32768 row supplies 40000 bytes, so it can fail only through the sign of the
    // count, not through a lack of data.
    const Case cases[] = {
        {"string prefix 0xFFFF is negative", "\xFF\xFF" "abc", [](ByteBuffer& b) { return b.ReadString().has_value(); },
         "ReadString: length -1 is negative"},
        {"string prefix 32768 is negative", std::string("\0\x80", 2) + std::string(40000, 'a'),
         [](ByteBuffer& b) { return b.ReadString().has_value(); }, "ReadString: length -32768 is negative"},
        {"string longer than the rest", std::string("\4\0abc", 5), [](ByteBuffer& b) { return b.ReadString().has_value(); },
         "ReadString: length 4 exceeds the 3 bytes left"},
        {"string prefix cut short", "\1", [](ByteBuffer& b) { return b.ReadString().has_value(); },
         "ReadString: needs 2 bytes, 1 left"},
        {"negative byte count", "\xFE\xFF\xFF\xFFzz", [](ByteBuffer& b) { return b.ReadBytes().has_value(); },
         "ReadBytes: length -2 is negative"},
        {"byte count beyond the rest", std::string("\3\0\0\0zz", 6), [](ByteBuffer& b) { return b.ReadBuffer().has_value(); },
         "ReadBuffer: length 3 exceeds the 2 bytes left"},
        {"negative fixed length", "abc", [](ByteBuffer& b) { return b.ReadStringWithLen(-1).has_value(); },
         "ReadStringWithLen: length -1 is negative"},
        {"fixed length beyond the rest", "abc", [](ByteBuffer& b) { return b.ReadStringWithLen(4).has_value(); },
         "ReadStringWithLen: length 4 exceeds the 3 bytes left"},
        {"int past the end", "abc", [](ByteBuffer& b) { return b.ReadInt().has_value(); }, "ReadInt: needs 4 bytes, 3 left"},
        {"double past the end", "abc", [](ByteBuffer& b) { return b.ReadDouble().has_value(); },
         "ReadDouble: needs 8 bytes, 3 left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer r(c.bytes);
        EXPECT_FALSE(c.read(r));
        // The message starts with the method that was called, and the bytes left are counted after
        // the prefix: \4\0abc reports 3, not 5.
        EXPECT_EQ(r.LastError(), c.error);
        // The count has already been read when its value is refused, so the read has to step back
        // over it.
        EXPECT_EQ(r.Position(), 0u);
        EXPECT_EQ(r.ReadAllBuffer(), c.bytes) << "nothing consumed";
    }
    ByteBuffer r("abc");
    EXPECT_EQ(r.ReadStringWithLen(2), "ab");
    // Length 0 is valid and gives an empty string, not a failure.
    EXPECT_EQ(r.ReadStringWithLen(0), "");
}

TEST(ByteBufferTest, WrongKindOfBufferAndClosedBufferFail) {
    ByteBuffer writer;
    EXPECT_EQ(writer.ReadByte(), std::nullopt);
    EXPECT_EQ(writer.LastError(), "ReadByte: the buffer is a writer");
    EXPECT_EQ(writer.ReadAllBuffer(), std::nullopt);

    ByteBuffer reader("x");
    EXPECT_FALSE(reader.WriteInt(1));
    EXPECT_EQ(reader.LastError(), "WriteInt: the buffer is a reader");
    EXPECT_EQ(reader.ToBytes(), std::nullopt);
    EXPECT_FALSE(reader.Flush());

    // The earlier refused reads do not spoil the writer, which still accepts data.
    ASSERT_TRUE(writer.WriteInt(1));
    writer.Close();
    // A second Close has to be harmless; the buffer goes on reporting that it is closed.
    writer.Close();
    EXPECT_FALSE(writer.WriteInt(2));
    EXPECT_EQ(writer.LastError(), "WriteInt: the buffer is closed");
    // Closing also ends access to what was written, so the bytes must be taken before Close.
    EXPECT_EQ(writer.ToBytes(), std::nullopt);
    reader.Close();
    // The reader still holds its unread "x", so this failure comes from the closing and not from
    // the end of the data.
    EXPECT_EQ(reader.ReadByte(), std::nullopt);
    EXPECT_EQ(reader.LastError(), "ReadByte: the buffer is closed");
}

TEST(ByteBufferTest, ReadsFromBytesOfABody) {
    const std::vector<std::uint8_t> body{0x01, 0x00, 0x00, 0x00, 0xFF};
    // Braces are needed: with parentheses this line would declare a function taking a parameter
    // named body.
    ByteBuffer r{std::span<const std::uint8_t>(body)};
    EXPECT_EQ(r.ReadInt(), 1);
    EXPECT_EQ(r.ReadByte(), 255);
}

}  // namespace
}  // namespace quendra
