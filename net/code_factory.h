// The socket codec: 8-byte big-endian header (id, body length) then the body, cut from partial reads.
#pragma once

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

class ICodeFacotry {
public:
    virtual ~ICodeFacotry() = default;
    [[nodiscard]] virtual DecodeResult Decode(std::span<const std::uint8_t> bytes) = 0;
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

    // Cost is linear in the bytes given: consumed bytes are skipped by offset and the rest is moved
    // down only once it is no longer than what was consumed. After a framing error the bytes from the bad
    // header on stay buffered, later calls drop their bytes and report the same error (logged once),
    // until Init.
    [[nodiscard]] SocketBase::DecodeResult Decode(std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> Encode(const Protocol::Packet& packet) const override;

    std::size_t Buffered() const { return LastBytes.size() - readOffset_; }
    std::size_t MaxBodySize() const { return maxBodySize_; }

private:
    // Cuts packets from data; returns how many bytes were consumed.
    std::size_t Cut(std::span<const std::uint8_t> data, SocketBase::DecodeResult& result) const;

    std::vector<std::uint8_t> LastBytes;  // received bytes not yet cut, from readOffset_ on
    std::size_t readOffset_ = 0;
    SocketBase::DecodeStatus framingError_ = SocketBase::DecodeStatus::Ok;
    std::size_t maxBodySize_;
};

}  // namespace quendra::SocketImpl
