// Protocol.Packet: one game-server message, a message id and an opaque body.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace quendra::Protocol {

struct Packet {
    std::int32_t Header = 0;             // message id; a reply carries its request's id
    std::vector<std::uint8_t> ByteBuf;   // body, empty when none was given

    Packet() = default;
    explicit Packet(std::int32_t header, std::vector<std::uint8_t> body = {})
        : Header(header), ByteBuf(std::move(body)) {}

    friend bool operator==(const Packet&, const Packet&) = default;
};

}  // namespace quendra::Protocol
