// The socket codec: 8-byte big-endian header (id, body length) then the body, cut from partial reads.
#pragma once

#include "net/body_pool.h"
#include "net/packet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quendra::SocketBase {

enum class DecodeStatus {
    Ok,
    NegativeLength,  // framing error: the header's length field is below zero
    TooLarge,        // framing error: the length is above the codec's maximum body size
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Ok;
    // Complete packets in stream order. On a framing error: the ones that preceded the bad header,
    // which were received intact and are still the caller's to deliver before it closes.
    std::vector<Protocol::Packet> packets;

    bool ok() const { return status == DecodeStatus::Ok; }
};

// A packet whose frame lay whole in the chunk just cut: its body is bytes [offset, offset + size)
// of that chunk, not copied anywhere yet.
struct PacketSpan {
    std::int32_t id = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

class ICodeFacotry {
public:
    virtual ~ICodeFacotry() = default;
    // Appends the packets `bytes` completes to `out`, in stream order; on a framing error, the ones
    // that preceded the bad header.
    [[nodiscard]] virtual DecodeStatus Decode(std::span<const std::uint8_t> bytes, std::vector<Protocol::Packet>& out) = 0;
    [[nodiscard]] DecodeResult Decode(std::span<const std::uint8_t> bytes) {
        DecodeResult result;
        result.status = Decode(bytes, result.packets);
        return result;
    }
    // As Decode, except that a packet lying whole in `bytes` may be left in place and appended to
    // `spans` instead of `out`. Stream order: what this call adds to `out` comes before its spans.
    // A codec without spans decodes everything into `out`.
    [[nodiscard]] virtual DecodeStatus Cut(std::span<const std::uint8_t> bytes, std::vector<Protocol::Packet>& out,
                                           std::vector<PacketSpan>& spans) {
        (void)spans;
        return Decode(bytes, out);
    }
    // Bodies for packets to come. A codec that keeps spares empties `bodies` (freeing what it has no
    // room for); one that keeps none leaves them.
    virtual void Restock(BodyPool& bodies) { (void)bodies; }
    virtual std::size_t SpareBodies() const { return 0; }
    // Nothing (logged) for a body too long for the 32-bit length field.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> Encode(const Protocol::Packet& packet) const = 0;
};

}  // namespace quendra::SocketBase

namespace quendra::SocketImpl {

// Decode belongs to one receive path and is called for one completion at a time. Encode reads no
// decoder state, so send workers may call it at the same time.
class CodeFactory : public SocketBase::ICodeFacotry {
public:
    static constexpr std::size_t kHeaderSize = 8;
    static constexpr std::size_t kDefaultMaxBodySize = 16u << 20;

    explicit CodeFactory(std::size_t maxBodySize = kDefaultMaxBodySize);

    // Drops every buffered byte and any framing error.
    void Init();

    using SocketBase::ICodeFacotry::Decode;
    // Each byte is copied once: a body is made (from the spare ones when there are) as soon as its
    // header is read and filled straight from the chunks. After a framing error the bytes from the
    // bad header on count as buffered (they are not kept), later calls drop their bytes and report
    // the same error (logged once), until Init.
    [[nodiscard]] SocketBase::DecodeStatus Decode(std::span<const std::uint8_t> bytes,
                                                  std::vector<Protocol::Packet>& out) override;
    // Only a body begun in an earlier chunk is copied (into `out`, ahead of the spans).
    [[nodiscard]] SocketBase::DecodeStatus Cut(std::span<const std::uint8_t> bytes, std::vector<Protocol::Packet>& out,
                                               std::vector<SocketBase::PacketSpan>& spans) override;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> Encode(const Protocol::Packet& packet) const override;
    void Restock(SocketBase::BodyPool& bodies) override { spare_.Absorb(bodies); }
    std::size_t SpareBodies() const override { return spare_.size(); }

    // Received bytes of the packet not yet complete (header included), or after a framing error the
    // bytes from the bad header to the end of that chunk.
    std::size_t Buffered() const;
    std::size_t MaxBodySize() const { return maxBodySize_; }

private:
    template <bool kSpans>
    SocketBase::DecodeStatus Run(std::span<const std::uint8_t> bytes, std::vector<Protocol::Packet>& out,
                                 std::vector<SocketBase::PacketSpan>* spans);
    void Fail(SocketBase::DecodeStatus status, std::size_t buffered);

    std::uint8_t header_[kHeaderSize] = {};
    std::size_t headerFill_ = 0;      // bytes of a split header so far
    bool inBody_ = false;             // current_ has its header and waits for bodyLeft_ more bytes
    std::size_t bodyLeft_ = 0;
    Protocol::Packet current_;
    SocketBase::BodyPool spare_;
    SocketBase::DecodeStatus framingError_ = SocketBase::DecodeStatus::Ok;
    std::size_t errorBuffered_ = 0;
    std::size_t maxBodySize_;
};

}  // namespace quendra::SocketImpl
