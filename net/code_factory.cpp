// Framing of socket packets.
#include "net/code_factory.h"

#include "engine/core/log.h"

#include <cstring>
#include <limits>

namespace quendra::SocketImpl {
namespace {

// Cuts a received byte stream into packets and builds the frames to send. Decode hands new bytes,
// or the kept remainder plus the new bytes, to Cut, which takes every complete frame and returns
// how far it got. What is left waits in LastBytes from readOffset_ on. A bad length is remembered
// in framingError_ and ends decoding until Init, while Encode uses none of this state.
std::int32_t ReadBigEndian32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift, as a first byte of 0x80 or more would not
    // fit a signed int. The bytes 00 00 01 02 give 258.
    const std::uint32_t value = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    return static_cast<std::int32_t>(value);
}

void WriteBigEndian32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// A buffer this much larger than what it holds is given back after it empties.
constexpr std::size_t kKeepCapacity = 1u << 20;

}  // namespace

CodeFactory::CodeFactory(std::size_t maxBodySize) : maxBodySize_(maxBodySize) {}

void CodeFactory::Init() {
    LastBytes = {};
    readOffset_ = 0;
    framingError_ = SocketBase::DecodeStatus::Ok;
}

std::size_t CodeFactory::Cut(std::span<const std::uint8_t> data, SocketBase::DecodeResult& result) const {
    std::size_t offset = 0;
    // For 20 bytes whose first body is 4 long, the first frame takes 12 and the next header is
    // read from the last 8. If that one declares 5 more bytes, the loop stops and 12 is returned.
    while (data.size() - offset >= kHeaderSize) {
        const std::uint8_t* header = data.data() + offset;
        const std::int32_t id = ReadBigEndian32(header);
        const std::int32_t length = ReadBigEndian32(header + 4);
        // Tested before the casts to an unsigned size below, where a negative length would become
        // huge.
        if (length < 0) {
            result.status = SocketBase::DecodeStatus::NegativeLength;
            break;
        }
        // Judged as soon as the header is in, so an oversized body is never waited for or
        // buffered.
        if (static_cast<std::size_t>(length) > maxBodySize_) {
            result.status = SocketBase::DecodeStatus::TooLarge;
            break;
        }
        const std::size_t frame = kHeaderSize + static_cast<std::size_t>(length);
        // An incomplete body is not an error: the status stays Ok and the header is read again
        // when more bytes arrive.
        if (data.size() - offset < frame) break;
        const std::uint8_t* body = header + kHeaderSize;
        result.packets.emplace_back(id, std::vector<std::uint8_t>(body, body + length));
        offset += frame;
    }
    // After a bad length this is the offset of its header, so the packets before it count as
    // consumed.
    return offset;
}

SocketBase::DecodeResult CodeFactory::Decode(std::span<const std::uint8_t> bytes) {
    SocketBase::DecodeResult result;
    if (framingError_ != SocketBase::DecodeStatus::Ok) {
        // Already reported. Nothing past the bad header can be cut, so later bytes are not kept:
        // a peer must not grow the buffer of a connection its owner failed to close.
        result.status = framingError_;
        return result;
    }
    if (Buffered() == 0) {
        // Usual case: whole packets straight from the receive buffer; only a partial tail is kept.
        const std::size_t used = Cut(bytes, result);
        LastBytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
        readOffset_ = 0;
    } else {
        // The new bytes must join the remainder before cutting, since a header or body may be
        // split between two receives.
        LastBytes.insert(LastBytes.end(), bytes.begin(), bytes.end());
        const std::span<const std::uint8_t> pending(LastBytes.data() + readOffset_, LastBytes.size() - readOffset_);
        readOffset_ += Cut(pending, result);
        if (readOffset_ == LastBytes.size()) {
            LastBytes.clear();
            readOffset_ = 0;
        } else if (readOffset_ >= LastBytes.size() - readOffset_) {
            // Moving the rest costs no more than the bytes consumed since the last move.
            LastBytes.erase(LastBytes.begin(), LastBytes.begin() + static_cast<std::ptrdiff_t>(readOffset_));
            readOffset_ = 0;
        }
    }
    if (LastBytes.empty() && LastBytes.capacity() > kKeepCapacity) LastBytes = {};

    if (!result.ok()) {
        // Makes the error stick: the next header's place depends on the bad length, so the stream
        // cannot be picked up again.
        framingError_ = result.status;
        const char* why = result.status == SocketBase::DecodeStatus::NegativeLength ? "negative body length"
                                                                                     : "body length above the maximum";
        Log::Error(std::string("Socket framing error: ") + why + ", " + std::to_string(Buffered()) +
                   " bytes left undecoded");
    }
    return result;
}

std::optional<std::vector<std::uint8_t>> CodeFactory::Encode(const Protocol::Packet& packet) const {
    const std::size_t length = packet.ByteBuf.size();
    // Only the range of the length field limits a body here; maxBodySize_ applies to decoding
    // alone. The test must precede the cast to int32 below.
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        Log::Error("Socket packet " + std::to_string(packet.Header) + " not sent: body of " + std::to_string(length) +
                   " bytes does not fit the length field");
        return std::nullopt;
    }
    std::vector<std::uint8_t> frame(kHeaderSize + length);
    WriteBigEndian32(frame.data(), packet.Header);
    WriteBigEndian32(frame.data() + 4, static_cast<std::int32_t>(length));
    // An empty vector may return a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (length > 0) std::memcpy(frame.data() + kHeaderSize, packet.ByteBuf.data(), length);
    return frame;
}

}  // namespace quendra::SocketImpl

