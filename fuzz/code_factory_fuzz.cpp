// The socket codec fed one stream in random pieces, against a one-pass decoder written here from
// the wire format: the same packets, the same verdict, the same bytes left over.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/targets.h"
#include "net/code_factory.h"

namespace {

using quendra::Protocol::Packet;
using quendra::SocketBase::DecodeStatus;

struct Reference {
    std::vector<Packet> packets;
    DecodeStatus status = DecodeStatus::Ok;
    std::size_t consumed = 0;
};

std::int32_t Big32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
                                     std::uint32_t{p[3]});
}

Reference Decode(const std::vector<std::uint8_t>& s, std::size_t maxBody) {
    Reference r;
    std::size_t at = 0;
    while (s.size() - at >= 8) {
        const std::int32_t id = Big32(&s[at]);
        const std::int32_t length = Big32(&s[at + 4]);
        if (length < 0) {
            r.status = DecodeStatus::NegativeLength;
            break;
        }
        if (static_cast<std::size_t>(length) > maxBody) {
            r.status = DecodeStatus::TooLarge;
            break;
        }
        if (s.size() - at - 8 < static_cast<std::size_t>(length)) break;
        r.packets.emplace_back(id, std::vector<std::uint8_t>(s.begin() + at + 8, s.begin() + at + 8 + length));
        at += 8 + length;
    }
    r.consumed = at;
    return r;
}

}  // namespace

int quendra::fuzz::FuzzCodeFactory(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Small limits reach the oversize path with small inputs; 0 means the default.
    std::size_t maxBody = in.ConsumeIntegralInRange<std::size_t>(0, 300);
    if (maxBody == 0) maxBody = quendra::SocketImpl::CodeFactory::kDefaultMaxBodySize;
    std::uint64_t seed = in.ConsumeIntegral<std::uint64_t>() | 1;
    const std::vector<std::uint8_t> stream = in.ConsumeRemainingBytes<std::uint8_t>();

    quendra::SocketImpl::CodeFactory codec(maxBody);
    codec.Init();
    std::vector<Packet> got;
    DecodeStatus status = DecodeStatus::Ok;
    for (std::size_t at = 0; at < stream.size() || at == 0;) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // Mostly short pieces, so headers and bodies are split at every point; now and then a long one.
        const std::size_t left = stream.size() - at;
        std::size_t piece = seed % 8 == 0 ? left : seed % 11;
        if (piece > left) piece = left;
        // Either way of decoding a piece, copying or cutting (bodies left in the piece), as the
        // receive path mixes them.
        const std::span<const std::uint8_t> bytes(stream.data() + at, piece);
        quendra::SocketBase::DecodeResult result;
        std::vector<quendra::SocketBase::PacketSpan> spans;
        if (seed % 3 == 0) {
            result.status = codec.Cut(bytes, result.packets, spans);
        } else {
            result = codec.Decode(bytes);
        }
        if (status != DecodeStatus::Ok) Check(result.status == status && result.packets.empty() && spans.empty());
        status = result.status;
        for (auto& p : result.packets) got.push_back(std::move(p));
        for (const auto& span : spans) {
            Check(span.offset + std::size_t{span.size} <= bytes.size());
            got.emplace_back(span.id, std::vector<std::uint8_t>(bytes.begin() + span.offset,
                                                                bytes.begin() + span.offset + span.size));
        }
        at += piece;
        if (stream.empty()) break;
    }

    const Reference want = Decode(stream, maxBody);
    Check(got == want.packets);
    Check(status == want.status);
    if (status == DecodeStatus::Ok) Check(codec.Buffered() == stream.size() - want.consumed);

    // Encoding what was cut gives back the bytes it was cut from.
    std::vector<std::uint8_t> again;
    for (const Packet& p : got) {
        auto frame = codec.Encode(p);
        Check(frame.has_value());
        again.insert(again.end(), frame->begin(), frame->end());
    }
    Check(again.size() == want.consumed && std::equal(again.begin(), again.end(), stream.begin()));
    return 0;
}
