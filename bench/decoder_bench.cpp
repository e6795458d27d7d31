// Socket decoder throughput over randomly split receives, against a plain copy of the same chunks.
#include "net/code_factory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

using quendra::Protocol::Packet;
using quendra::SocketImpl::CodeFactory;

constexpr std::size_t kStreamBytes = 4u << 20;

struct Stream {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> chunks;  // receive sizes, summing to bytes.size()
    std::size_t packets = 0;
};

// Same seed for both benchmarks, so the baseline copies exactly the chunks the decoder sees.
Stream MakeStream(std::size_t bodySize, std::size_t maxChunk) {
    std::mt19937 rng(42);
    Stream s;
    CodeFactory codec;
    while (s.bytes.size() < kStreamBytes) {
        std::vector<std::uint8_t> body(bodySize);
        for (auto& b : body) b = static_cast<std::uint8_t>(rng());
        auto frame = codec.Encode(Packet(static_cast<std::int32_t>(s.packets), std::move(body)));
        s.bytes.insert(s.bytes.end(), frame->begin(), frame->end());
        ++s.packets;
    }
    std::uniform_int_distribution<std::size_t> size(1, maxChunk);
    for (std::size_t left = s.bytes.size(); left > 0;) {
        const std::size_t n = std::min(left, size(rng));
        s.chunks.push_back(n);
        left -= n;
    }
    return s;
}

void SetCounters(benchmark::State& state, const Stream& s) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.packets));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}

// As the receive path runs it: packets appended to a reused vector, their bodies handed back for
// the packets to come once they were delivered.
void BM_Decode(benchmark::State& state) {
    const Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    CodeFactory codec;
    std::vector<Packet> packets;
    quendra::SocketBase::BodyPool spent;
    for (auto _ : state) {
        std::size_t count = 0;
        const std::uint8_t* at = s.bytes.data();
        for (std::size_t n : s.chunks) {
            if (codec.Decode({at, n}, packets) != quendra::SocketBase::DecodeStatus::Ok) state.SkipWithError("framing");
            count += packets.size();
            benchmark::DoNotOptimize(packets.data());
            for (auto& p : packets) spent.Put(std::move(p.ByteBuf));
            packets.clear();
            if (codec.SpareBodies() == 0) codec.Restock(spent);
            at += n;
        }
        if (count != s.packets) state.SkipWithError("decoder lost packets");
    }
    SetCounters(state, s);
}

// The socket thread's part when a read is handed over whole: where each packet lies, with only
// bodies begun in an earlier receive copied.
void BM_Cut(benchmark::State& state) {
    const Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    CodeFactory codec;
    std::vector<Packet> packets;
    std::vector<quendra::SocketBase::PacketSpan> spans;
    quendra::SocketBase::BodyPool spent;
    for (auto _ : state) {
        std::size_t count = 0;
        const std::uint8_t* at = s.bytes.data();
        for (std::size_t n : s.chunks) {
            if (codec.Cut({at, n}, packets, spans) != quendra::SocketBase::DecodeStatus::Ok)
                state.SkipWithError("framing");
            count += packets.size() + spans.size();
            benchmark::DoNotOptimize(spans.data());
            for (auto& p : packets) spent.Put(std::move(p.ByteBuf));
            packets.clear();
            spans.clear();
            if (codec.SpareBodies() == 0) codec.Restock(spent);
            at += n;
        }
        if (count != s.packets) state.SkipWithError("decoder lost packets");
    }
    SetCounters(state, s);
}

// Every packet in a new result with a new body, none handed back.
void BM_DecodeUnpooled(benchmark::State& state) {
    const Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    CodeFactory codec;
    for (auto _ : state) {
        std::size_t packets = 0;
        const std::uint8_t* at = s.bytes.data();
        for (std::size_t n : s.chunks) {
            auto result = codec.Decode({at, n});
            packets += result.packets.size();
            benchmark::DoNotOptimize(result.packets.data());
            at += n;
        }
        if (packets != s.packets) state.SkipWithError("decoder lost packets");
    }
    SetCounters(state, s);
}

void BM_MemcpyBaseline(benchmark::State& state) {
    const Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    // Each receive copied once into a buffer of its own, as the receive path does before decoding.
    std::vector<std::uint8_t> target(static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        const std::uint8_t* at = s.bytes.data();
        for (std::size_t n : s.chunks) {
            std::memcpy(target.data(), at, n);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
            at += n;
        }
    }
    SetCounters(state, s);
}

// {body size, largest receive}: small receives keep large packets partial across many calls.
void Shapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"body", "max_chunk"});
    b->Args({64, 8192})->Args({4096, 8192})->Args({4096, 64})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Decode)->Apply(Shapes);
BENCHMARK(BM_Cut)->Apply(Shapes);
BENCHMARK(BM_DecodeUnpooled)->Apply(Shapes);
BENCHMARK(BM_MemcpyBaseline)->Apply(Shapes);

}  // namespace

BENCHMARK_MAIN();
