// Framing of socket packets.
#include "net/code_factory.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quendra::SocketImpl {
namespace {

// Cuts a byte stream into packets and builds the frames to send. Decode and Cut share one loop,
// Run, which keeps a split header or a half-filled body in the members between calls, so chunks
// must arrive in stream order. Body buffers come from a pool of spares. A bad header sets a
// lasting error through Fail, and decoding resumes only after Init.
std::int32_t ReadBigEndian32(const std::uint8_t* p) {
    const std::uint32_t value = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    // A set top bit gives a negative number: four FF bytes read as -1, which Run refuses as a
    // length.
    return static_cast<std::int32_t>(value);
}

void WriteBigEndian32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

CodeFactory::CodeFactory(std::size_t maxBodySize) : maxBodySize_(maxBodySize) {}

void CodeFactory::Init() {
    headerFill_ = 0;
    // A half-filled body goes back to the spares, which has to happen before current_ is
    // overwritten below.
    if (inBody_) spare_.Put(std::move(current_.ByteBuf));
    inBody_ = false;
    bodyLeft_ = 0;
    current_ = {};
    framingError_ = SocketBase::DecodeStatus::Ok;
    errorBuffered_ = 0;
}

std::size_t CodeFactory::Buffered() const {
    if (framingError_ != SocketBase::DecodeStatus::Ok) return errorBuffered_;
    // The two parts are never both non-zero, because Run clears headerFill_ before a body starts.
    // With 100 bytes of a 300-byte body received, the result is 108.
    return headerFill_ + (inBody_ ? kHeaderSize + current_.ByteBuf.size() : 0);
}

// Runs once per error, since Run returns at its first check from then on.
void CodeFactory::Fail(SocketBase::DecodeStatus status, std::size_t buffered) {
    framingError_ = status;
    errorBuffered_ = buffered;
    const char* why =
        status == SocketBase::DecodeStatus::NegativeLength ? "negative body length" : "body length above the maximum";
    Log::Error(std::string("Socket framing error: ") + why + ", " + std::to_string(buffered) + " bytes left undecoded");
}

SocketBase::DecodeStatus CodeFactory::Decode(std::span<const std::uint8_t> bytes, std::vector<Protocol::Packet>& out) {
    return Run<false>(bytes, out, nullptr);
}

SocketBase::DecodeStatus CodeFactory::Cut(std::span<const std::uint8_t> bytes, std::vector<Protocol::Packet>& out,
                                          std::vector<SocketBase::PacketSpan>& spans) {
    // Offsets are 32-bit: a larger chunk is decoded the copying way.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return Run<false>(bytes, out, nullptr);
    return Run<true>(bytes, out, &spans);
}

template <bool kSpans>
SocketBase::DecodeStatus CodeFactory::Run(std::span<const std::uint8_t> bytes, std::vector<Protocol::Packet>& out,
                                          std::vector<SocketBase::PacketSpan>* spans) {
    // Already reported. Nothing past the bad header can be cut, so later bytes are not kept: a peer
    // must not grow the buffer of a connection its owner failed to close.
    if (framingError_ != SocketBase::DecodeStatus::Ok) return framingError_;
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    while (at != end) {
        if (inBody_) {
            const std::size_t n = std::min(bodyLeft_, static_cast<std::size_t>(end - at));
            current_.ByteBuf.insert(current_.ByteBuf.end(), at, at + n);
            at += n;
            bodyLeft_ -= n;
            // Zero is reached only by copying, as an empty body never sets inBody_. This also
            // keeps Cut's order: a carried-over body is finished before the first span is added.
            if (bodyLeft_ == 0) {
                inBody_ = false;
                out.push_back(std::move(current_));
            }
            continue;
        }
        const std::uint8_t* header;
        // A header lying whole in the chunk is read in place; a split one is gathered in header_.
        // If 3 bytes end one chunk, the next supplies the other 5.
        if (headerFill_ == 0 && static_cast<std::size_t>(end - at) >= kHeaderSize) {
            header = at;
            at += kHeaderSize;
        } else {
            const std::size_t n = std::min(kHeaderSize - headerFill_, static_cast<std::size_t>(end - at));
            std::memcpy(header_ + headerFill_, at, n);
            headerFill_ += n;
            at += n;
            if (headerFill_ < kHeaderSize) break;
            headerFill_ = 0;
            header = header_;
        }
        const std::int32_t id = ReadBigEndian32(header);
        const std::int32_t length = ReadBigEndian32(header + 4);
        // The position is already past the header, so its 8 bytes are added back: a bad header
        // followed by 20 bytes gives 28.
        const std::size_t rest = kHeaderSize + static_cast<std::size_t>(end - at);
        // Tested while still signed, because -1 cast to size_t would become a huge value and be
        // reported as TooLarge.
        if (length < 0) {
            Fail(SocketBase::DecodeStatus::NegativeLength, rest);
            return framingError_;
        }
        // A body of exactly maxBodySize_ bytes is accepted.
        if (static_cast<std::size_t>(length) > maxBodySize_) {
            Fail(SocketBase::DecodeStatus::TooLarge, rest);
            return framingError_;
        }
        const auto size = static_cast<std::size_t>(length);
        if constexpr (kSpans) {
            // An empty body passes this test too and becomes a span of size 0. A body that runs
            // past the chunk falls through to be copied.
            if (static_cast<std::size_t>(end - at) >= size) {
                spans->push_back({id, static_cast<std::uint32_t>(at - bytes.data()), static_cast<std::uint32_t>(size)});
                at += size;
                continue;
            }
        }
        // An empty packet is complete with its header, so no spare buffer is taken for it.
        if (length == 0) {
            out.emplace_back(id);
            continue;
        }
        if (static_cast<std::size_t>(end - at) >= size) {
            // Whole in this chunk: straight into its place in the result.
            std::vector<std::uint8_t>& body = out.emplace_back(id, spare_.Take()).ByteBuf;
            body.assign(at, at + size);
            at += size;
            continue;
        }
        // Reached only when the chunk ends inside the body. The next pass copies what is left of
        // the chunk, and later calls fill the rest.
        current_.Header = id;
        current_.ByteBuf = spare_.Take();
        // Reserving the full length once avoids regrowth as pieces arrive; the size check above
        // limits how much a header can make this allocate.
        current_.ByteBuf.reserve(static_cast<std::size_t>(length));
        bodyLeft_ = static_cast<std::size_t>(length);
        inBody_ = true;
    }
    return SocketBase::DecodeStatus::Ok;
}

std::optional<std::vector<std::uint8_t>> CodeFactory::Encode(const Protocol::Packet& packet) const {
    const std::size_t length = packet.ByteBuf.size();
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        Log::Error("Socket packet " + std::to_string(packet.Header) + " not sent: body of " + std::to_string(length) +
                   " bytes does not fit the length field");
        return std::nullopt;
    }
    // A 5-byte body gives a 13-byte frame whose bytes 4 to 7 are 00 00 00 05.
    std::vector<std::uint8_t> frame(kHeaderSize + length);
    WriteBigEndian32(frame.data(), packet.Header);
    WriteBigEndian32(frame.data() + 4, static_cast<std::int32_t>(length));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (length > 0) std::memcpy(frame.data() + kHeaderSize, packet.ByteBuf.data(), length);
    return frame;
}

}  // namespace quendra::SocketImpl

