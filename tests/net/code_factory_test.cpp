// Framing: encoding, and cutting packets back out of arbitrary receive chunks.
#include "engine/core/log.h"
#include "net/code_factory.h"

#include <gtest/gtest.h>

#include <random>

namespace quendra {
namespace {

using Protocol::Packet;
using SocketBase::DecodeStatus;
using SocketImpl::CodeFactory;

// Checks the codec that turns packets into frames and a byte stream back into packets. Small
// helpers build packets and frames; one table pins the exact bytes of a frame, and a second feeds
// chunk sequences to Decode and compares packets, status and leftover bytes. The last two tests
// cover how a framing error persists until Init, and a long random stream cut at random places. A
// codec carries undecoded bytes and its error from call to call, so each case starts with a new
// one.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

Packet P(std::int32_t id, std::string_view body = "") { return Packet(id, Bytes(body)); }

// Uses the encoder under test, so the decode cases lean on the header test for the exact byte
// layout.
std::string Frame(std::int32_t id, std::string_view body) {
    auto frame = CodeFactory().Encode(P(id, body));
    return {frame->begin(), frame->end()};
}

// Builds each string from a count and a character, so zero bytes survive as chunks of length one.
std::vector<std::string> EachByte(const std::string& stream) {
    std::vector<std::string> chunks;
    for (char c : stream) chunks.emplace_back(1, c);
    return chunks;
}

// A frame is a 4-byte id, a 4-byte body length and the body, high byte first. A body of 0x102 =
// 258 bytes therefore has the length bytes 00 00 01 02.
TEST(CodeFactoryTest, EncodeLaysOutABigEndianHeader) {
    struct Case {
        const char* name;
        Packet packet;
        std::string frame;
    };
    // The literals contain zero bytes, so their lengths are given explicitly; without them the
    // string would end at the first zero.
    const Case cases[] = {
        {"empty body is an 8-byte frame", Packet(1), std::string("\0\0\0\1\0\0\0\0", 8)},
        {"negative id", P(-2, "z"), std::string("\xFF\xFF\xFF\xFE\0\0\0\1z", 9)},
        {"multi-byte id and length", P(0x12345678, std::string(0x102, 'b')),
         std::string("\x12\x34\x56\x78\0\0\x01\x02", 8) + std::string(0x102, 'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = CodeFactory().Encode(c.packet);
        ASSERT_TRUE(frame);
        EXPECT_EQ(std::string(frame->begin(), frame->end()), c.frame);
    }
}

TEST(CodeFactoryTest, DecodeSplitsAndJoins) {
    // 10 bytes for the first frame and 8 for the second, 18 in all.
    const std::string two = Frame(1, "ab") + Frame(-2, "");
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::size_t> perChunk;  // packets out of each Decode
        std::vector<Packet> packets;
        // Status of the last Decode call only.
        DecodeStatus status = DecodeStatus::Ok;
        // Bytes the codec still holds after the last chunk, either an unfinished frame or
        // everything from a bad header on.
        std::size_t buffered = 0;
        std::size_t maxBody = CodeFactory::kDefaultMaxBodySize;
    };
    std::vector<std::size_t> eachByteCounts(two.size(), 0);
    eachByteCounts[9] = 1;    // last byte of the first frame
    eachByteCounts.back() = 1;
    // A length is judged from the header alone: 0x01000001 is refused with only 8 bytes received.
    // Packets ahead of a bad header are still delivered, and the bad header stays buffered with
    // what follows it in that chunk: 8 + 2 = 10 bytes in the case ending in zz, 8 + 5 = 13 for the
    // body over a maximum of 4.
    const Case cases[] = {
        {"header split", {std::string("\0\0\0\1\0\0", 6), std::string("\0\2ab", 4)}, {0, 1}, {P(1, "ab")}},
        {"body split", {Frame(7, "hello").substr(0, 10), "llo"}, {0, 1}, {P(7, "hello")}},
        {"exactly a header of an empty body", {std::string("\0\0\0\1\0\0\0\0", 8)}, {1}, {P(1)}},
        {"several packets and a partial header in one chunk",
         {Frame(1, "a") + Frame(2, "") + Frame(3, "xyz") + std::string("\0\0", 2)}, {3},
         {P(1, "a"), P(2), P(3, "xyz")}, DecodeStatus::Ok, 2},
        {"packets across chunk borders", {two.substr(0, 5), two.substr(5, 8), two.substr(13)}, {0, 1, 1},
         {P(1, "ab"), P(-2)}},
        {"one byte at a time", EachByte(two), eachByteCounts, {P(1, "ab"), P(-2)}},
        {"empty chunk", {"", Frame(4, "q"), ""}, {0, 1, 0}, {P(4, "q")}},
        {"negative length", {std::string("\0\0\0\1\xFF\xFF\xFF\xFF", 8)}, {0}, {}, DecodeStatus::NegativeLength, 8},
        {"negative length after a good packet", {Frame(5, "ok") + std::string("\0\0\0\6\x80\0\0\0zz", 10)}, {1},
         {P(5, "ok")}, DecodeStatus::NegativeLength, 10},
        {"negative length in a later chunk", {Frame(5, "ok").substr(0, 3), Frame(5, "ok").substr(3) + std::string("\1\1\1\1\xFF\0\0\0", 8)},
         {0, 1}, {P(5, "ok")}, DecodeStatus::NegativeLength, 8},
        {"body at the maximum", {Frame(9, "0123")}, {1}, {P(9, "0123")}, DecodeStatus::Ok, 0, 4},
        {"body over the maximum", {Frame(9, "01234")}, {0}, {}, DecodeStatus::TooLarge, 13, 4},
        {"over the default maximum", {std::string("\0\0\0\1\x01\0\0\x01", 8)}, {0}, {}, DecodeStatus::TooLarge, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the perChunk[i] lookup below against a badly written case.
        ASSERT_EQ(c.chunks.size(), c.perChunk.size());
        CodeFactory codec(c.maxBody);
        std::vector<Packet> got;
        DecodeStatus status = DecodeStatus::Ok;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            auto result = codec.Decode(Bytes(c.chunks[i]));
            EXPECT_EQ(result.packets.size(), c.perChunk[i]) << "chunk " << i;
            got.insert(got.end(), result.packets.begin(), result.packets.end());
            // Overwriting loses nothing, because an error status holds for the later calls as
            // well.
            status = result.status;
        }
        EXPECT_EQ(got, c.packets);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(codec.Buffered(), c.buffered);
    }
}

TEST(CodeFactoryTest, FramingErrorIsLoggedOnceAndHoldsUntilInit) {
    CodeFactory codec;
    LogCapture log;
    EXPECT_EQ(codec.Decode(Bytes(std::string("\0\0\0\1\xFF\xFF\xFF\xFE", 8))).status, DecodeStatus::NegativeLength);
    // A well-formed frame after the error is neither decoded nor stored, and the failure is not
    // logged a second time.
    auto again = codec.Decode(Bytes(Frame(2, "fine")));
    EXPECT_EQ(again.status, DecodeStatus::NegativeLength);
    EXPECT_TRUE(again.packets.empty());
    EXPECT_EQ(codec.Buffered(), 8u) << "bytes after the error are not kept";
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Socket framing error: negative body length, 8 bytes left undecoded"});

    // Init drops both the error and the 8 held bytes, so the next frame decodes as on a new codec.
    codec.Init();
    EXPECT_EQ(codec.Buffered(), 0u);
    auto fresh = codec.Decode(Bytes(Frame(3, "new")));
    EXPECT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.packets, std::vector<Packet>{P(3, "new")});
}

TEST(CodeFactoryTest, AnySplitGivesTheSamePackets) {
    // The fixed seed starts every run from the same number sequence. The chunk sizes draw on it
    // too, so each pass below splits the stream differently.
    std::mt19937 rng(1234);
    std::vector<Packet> sent;
    std::string stream;
    for (int i = 0; i < 300; ++i) {
        // Every tenth body may reach 5000 bytes, the others 40, and empty ones can occur. With
        // chunks from 1 byte up to 100000, frames both span many chunks and share one.
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, i % 10 == 0 ? 5000 : 40)(rng);
        std::string body(size, '\0');
        for (auto& ch : body) ch = static_cast<char>(rng());
        sent.push_back(P(static_cast<std::int32_t>(rng()), body));
        stream += Frame(sent.back().Header, body);
    }
    // Handing bodies back, as the receive path does, must not let one packet's bytes reach another;
    // cutting (bodies left in the chunk) must give the same packets as copying, in the same order.
    for (bool cut : {false, true})
    for (bool recycle : {false, true}) {
        for (std::size_t maxChunk : {1u, 7u, 64u, 4096u, 100000u}) {
            SCOPED_TRACE(testing::Message() << maxChunk << (recycle ? " recycled" : "") << (cut ? " cut" : ""));
            CodeFactory codec;
            SocketBase::BodyPool spent;
            std::vector<Packet> got;
            std::vector<Packet> out;
            for (std::size_t at = 0; at < stream.size();) {
                const std::size_t n =
                    std::min(stream.size() - at, std::uniform_int_distribution<std::size_t>(1, maxChunk)(rng));
                const auto chunk = Bytes(std::string_view(stream).substr(at, n));
                std::vector<SocketBase::PacketSpan> spans;
                ASSERT_EQ(cut ? codec.Cut(chunk, out, spans) : codec.Decode(chunk, out), DecodeStatus::Ok);
                // Spans are offsets into this chunk, so they are turned into packets while it is
                // alive. They go behind the packets already in out, which matches the sent order
                // only if Cut puts a packet completed from earlier bytes into out and the later
                // ones into spans.
                for (const auto& span : spans) {
                    ASSERT_LE(span.offset + span.size, chunk.size());
                    out.emplace_back(span.id, std::vector<std::uint8_t>(chunk.begin() + span.offset,
                                                                         chunk.begin() + span.offset + span.size));
                }
                for (auto& p : out) {
                    // The copy has to come before the move, which gives the body's storage away.
                    got.push_back(p);
                    if (recycle) spent.Put(std::move(p.ByteBuf));
                }
                out.clear();
                // Offers the spent bodies to the codec for the next chunks. Without recycling the
                // pool is empty here.
                codec.Restock(spent);
                at += n;
            }
            EXPECT_EQ(got, sent);
            EXPECT_EQ(codec.Buffered(), 0u);
        }
    }
}

}  // namespace
}  // namespace quendra
