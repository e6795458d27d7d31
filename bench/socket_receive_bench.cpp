// Packets per second through the client's whole receive path (loopback socket, codec, packet
// queue; without the one-per-frame hand-off) against a plain Asio read loop of the same bytes.
// Usage: socket_receive_bench [packets-per-size-scale]
#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/hand_off.h"
#include "engine/core/log.h"
#include "net/socket_client_cs.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Sends a known number of packets over loopback and times how fast they are received, by
// SocketClient_CS with decoding and queueing and by a plain read loop. Frame builds a packet as id
// and body length, both 32-bit with the high byte first, then the body, so id 7 with 64 body bytes
// takes 72 bytes. A Blaster writes the packets from its own thread, and each measurement creates
// one and connects to its port. main alternates the two measurements and prints the best rates.
std::string Frame(std::int32_t id, std::size_t bodySize) {
    std::string f(8 + bodySize, 'b');
    const auto len = static_cast<std::uint32_t>(bodySize);
    for (int i = 0; i < 4; ++i) {
        f[i] = static_cast<char>((static_cast<std::uint32_t>(id) >> (24 - 8 * i)) & 0xff);
        f[4 + i] = static_cast<char>((len >> (24 - 8 * i)) & 0xff);
    }
    return f;
}

// Accepts one connection and writes `count` frames of `bodySize` as fast as the socket takes them.
class Blaster {
public:
    // Port 0 lets the system pick a free port. The acceptor is already listening when the
    // constructor returns, so a reader may connect before the thread reaches accept.
    Blaster(std::size_t bodySize, std::size_t count)
        : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), port_(acceptor_.local_endpoint().port()) {
        std::string frame = Frame(7, bodySize);
        // Packs whole frames into writes of up to 256 KiB: 262144 / 72 gives 3640 frames. A
        // million packets then make 274 chunks and a tail of 2640. The minimum of 1 avoids a
        // division by zero below when a frame is larger than that.
        const std::size_t perChunk = std::max<std::size_t>(1, (256u << 10) / frame.size());
        for (std::size_t i = 0; i < perChunk; ++i) chunk_ += frame;
        chunks_ = count / perChunk;
        tail_ = count % perChunk;
        frame_ = frame;
        // Started last, because Run reads the chunks, counts and tail frame set above.
        thread_ = std::thread([this] { Run(); });
    }
    // Run ends only after the reader closes or sends something, so the reader's socket has to be
    // closed before this join can finish.
    ~Blaster() { thread_.join(); }
    std::uint16_t port() const { return port_; }

private:
    void Run() {
        tcp::socket s(io_);
        acceptor_.accept(s);
        s.set_option(tcp::no_delay(true));
        for (std::size_t i = 0; i < chunks_; ++i) asio::write(s, asio::buffer(chunk_));
        std::string tail;
        for (std::size_t i = 0; i < tail_; ++i) tail += frame_;
        if (!tail.empty()) asio::write(s, asio::buffer(tail));
        // Keep the connection until the reader is done, so a close is never part of the measurement.
        char byte;
        std::error_code ec;
        // The error code turns the reader's close into a normal return; the throwing overload
        // would end the program from this thread.
        s.read_some(asio::buffer(&byte, 1), ec);
    }

    // Members are initialised in this order: the acceptor needs io_, and port_ needs the acceptor.
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::uint16_t port_;
    std::string chunk_, frame_;
    std::size_t chunks_ = 0, tail_ = 0;
    std::thread thread_;
};

double ClientPacketsPerSecond(std::size_t bodySize, std::size_t count) {
    Blaster blaster(bodySize, count);
    quendra::SocketImpl::SocketClient_CS client([](const quendra::Protocol::Packet&) {}, [](std::int32_t) {});
    std::string error;
    if (!client.Connect("127.0.0.1", blaster.port(), [](quendra::SocketBase::SocketError) {}, false, error)) {
        std::fprintf(stderr, "connect: %s\n", error.c_str());
        std::exit(1);
    }
    while (client.connectState() != 1) std::this_thread::yield();
    // The main thread's way when nothing is waiting: it sleeps on the hand-off the socket thread
    // signals (held open by this expected work), so it does not take a core from the socket thread.
    quendra::HandOff::Work expecting;
    const auto start = Clock::now();
    std::size_t got = 0;
    std::size_t bytes = 0;
    while (got < count) {
        if (auto p = client.TakePacket()) {
            ++got;
            bytes += p->ByteBuf.size();
            // Handed back as the per-frame delivery does once a body reached the scripts.
            client.Recycle(std::move(p->ByteBuf));
        } else if (client.Closed()) {
            std::fprintf(stderr, "connection closed after %zu packets\n", got);
            std::exit(1);
        } else {
            (void)quendra::HandOff::WaitForResults(Clock::now() + std::chrono::milliseconds(1));
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (bytes != count * bodySize) std::exit(1);
    client.CloseSocket();
    return count / seconds;
}

double PlainReadPacketsPerSecond(std::size_t bodySize, std::size_t count) {
    Blaster blaster(bodySize, count);
    asio::io_context io;
    tcp::socket s(io);
    s.connect(tcp::endpoint(asio::ip::address_v4::loopback(), blaster.port()));
    std::vector<char> buffer(102400);
    // Counts the 8 header bytes as well, since this loop does not decode: a million packets of 64
    // bytes are 72,000,000 bytes.
    const std::size_t total = count * (8 + bodySize);
    std::size_t read = 0;
    const auto start = Clock::now();
    while (read < total) read += s.read_some(asio::buffer(buffer));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    s.close();
    return count / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // Options meant for the Google Benchmark programs (a shared runner passes them to all) are ignored.
    double scale = 1.0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--", 0) == 0) continue;
        scale = std::atof(argv[i]);
    }
    if (!(scale > 0)) {
        std::fprintf(stderr, "usage: socket_receive_bench [scale > 0]\n");
        return 2;
    }
    quendra::Log::SetConsoleEnabled(false);
    struct Size {
        const char* name;
        std::size_t body;
        std::size_t count;
    };
    const Size sizes[] = {{"64 B", 64, static_cast<std::size_t>(3000000 * scale)},
                          {"4 KiB", 4096, static_cast<std::size_t>(150000 * scale)}};
    std::printf("%-8s %16s %16s %8s %17s\n", "body", "client pkt/s", "plain read pkt/s", "ratio", "ratio low..high");
    for (const auto& size : sizes) {
        // Seven rounds, ours then the peer's right after, so each pair sees the same machine state;
        // the median of the rounds' ratios is the figure (a loaded machine swings single runs).
        constexpr int kRounds = 7;
        std::vector<double> client, plain, ratio;
        for (int round = 0; round < kRounds; ++round) {
            client.push_back(ClientPacketsPerSecond(size.body, size.count));
            plain.push_back(PlainReadPacketsPerSecond(size.body, size.count));
            ratio.push_back(client.back() / plain.back());
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const auto [low, high] = std::minmax_element(ratio.begin(), ratio.end());
        std::printf("%-8s %16.0f %16.0f %8.2f %8.2f..%-8.2f\n", size.name, median(client), median(plain),
                    median(ratio), *low, *high);
    }
    return 0;
}
