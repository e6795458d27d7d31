// The TCP client against the development game server: per-frame hand-off, sends, slots, closing,
// framing errors and connect failures.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engine/core/log.h"
#include "net/socket_client_cs.h"
#include "socket_game_servers.h"

namespace quendra {
namespace {

using json = nlohmann::json;
using SocketBase::SocketError;
using SocketImpl::SocketClient_CS;
using namespace std::chrono_literals;

// Collects what a client hands out: packets go to delivered with their frame number, connection
// results to reports. Both are filled by callbacks run from MainThreadProcess, so a test sees
// nothing there until it calls Frame or pumps the client itself. Network progress can be awaited
// without frames, which lets the tests separate what the connection did from what the main thread
// was told.
class SocketClientTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
    }
    void TearDown() override {
        ShellContext::Reset();
        EngineTest::TearDown();
    }

    // Keeps a copy of the packet with the frame it arrived on, so that a test can check both the
    // content and the one-per-frame pace.
    struct Delivery {
        int id;
        std::string body;
        int64_t frame;
    };

    std::unique_ptr<SocketClient_CS> MakeClient() {
        // The packet callback writes into this fixture, so the client must not outlive the test.
        // Its bytes are copied out, since the packet is just a reference for the length of the
        // call. The second callback's value is ignored here.
        return std::make_unique<SocketClient_CS>(
            [this](const Protocol::Packet& p) {
                delivered.push_back({p.Header, std::string(p.ByteBuf.begin(), p.ByteBuf.end()), Time::frameCount()});
            },
            [](std::int32_t) {});
    }

    // Connects and waits (without frames) for the connection or its failure.
    bool Connect(SocketClient_CS& client, const std::string& host, std::uint16_t port, bool isHost = false) {
        std::string error;
        if (!client.Connect(host, port, [this](SocketError e) { reports.push_back(e); }, isHost, error)) return false;
        // State 1 means connected but not yet reported; the first hand-off moves it to 2. A
        // refused or already closed connection ends the wait too, so true means the attempt is
        // decided, not that it succeeded.
        return test::WaitFor(
            [&] { return client.connectState() == 1 || client.Closed() || client.connectError() != SocketError::Success; },
            5s);
    }

    // One frame: the engine's, then the client's hand-off as the session runs it.
    void Frame(SocketClient_CS& client) {
        // The tick comes first, so that a packet handed over now carries the new frame's number.
        World::Get().Tick(1.0 / 60);
        client.MainThreadProcess();
    }

    std::vector<Delivery> delivered;
    std::vector<SocketError> reports;
};

Protocol::Packet Make(int id, std::string body) {
    return Protocol::Packet(id, std::vector<std::uint8_t>(body.begin(), body.end()));
}

TEST_F(SocketClientTest, PacketsOfOneBurstArriveOnConsecutiveFrames) {
    struct Case {
        const char* name;
        bool byteAtATime;
    };
    for (const Case& c : {Case{"one write", false}, Case{"one byte at a time", true}}) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        reports.clear();
        test::GameServerProcess server(json{{"game_tcp",
                                             {{"on_connect", {{{"id", 1}, {"body", "first"}}, {{"id", 2}, {"body", ""}}}},
                                              {"byte_at_a_time", c.byteAtATime}}}});
        ASSERT_TRUE(server.ok());
        auto client = MakeClient();
        ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
        // Both packets must be queued before the first frame. Otherwise the gap between them could
        // come from the network and not from the hand-off.
        ASSERT_TRUE(test::WaitFor([&] { return client->PendingPackets() == 2; }));

        // The first frame does two things: it reports the connection and delivers one packet,
        // although two are waiting.
        Frame(*client);
        ASSERT_EQ(reports, std::vector<SocketError>{SocketError::Success});
        EXPECT_EQ(client->connectState(), 2);
        ASSERT_EQ(delivered.size(), 1u);
        Frame(*client);
        ASSERT_EQ(delivered.size(), 2u);
        // A third frame finds an empty queue and must neither repeat a packet nor report the
        // connection again.
        Frame(*client);
        EXPECT_EQ(delivered.size(), 2u);
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(delivered[0].id, 1);
        EXPECT_EQ(delivered[0].body, "first");
        EXPECT_EQ(delivered[1].id, 2);
        EXPECT_EQ(delivered[1].body, "");
        // The frame numbers must be consecutive, so the hand-off neither bunches the packets nor
        // skips a frame between them.
        EXPECT_EQ(delivered[1].frame, delivered[0].frame + 1);
    }
}

TEST_F(SocketClientTest, SendsAfterCloseAreDroppedAndClosingTwiceIsHarmless) {
    auto idle = MakeClient();
    // A send without a connection is dropped at once and takes no slot, so nothing is kept for a
    // later connection.
    idle->Send(Make(1, "never connected"));
    EXPECT_FALSE(idle->Connected());
    EXPECT_EQ(idle->SendSlotCount(), 0u);

    test::GameServerProcess server(json{{"game_tcp", {{"echo", false}}}});
    ASSERT_TRUE(server.ok());
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
    client->Send(Make(10, "abc"));
    // Wait until the server has the packet, since closing right after the send could cut it off
    // and make the later comparison depend on timing.
    ASSERT_TRUE(server.WaitForTcpPackets(1));

    LogCapture log;
    client->CloseSocket();
    EXPECT_FALSE(client->Connected());
    client->CloseSocket();
    client->Send(Make(11, "after close"));
    // The result is left unchecked on purpose: the wait gives the close time to be logged, and the
    // count below requires exactly one line in spite of the two calls.
    test::WaitFor([&] { return log.Count("CloseSocket") > 0; }, 2s);
    // The server has seen the connection end, so it has every byte that was ever sent on it.
    ASSERT_TRUE(test::WaitFor([&] { return server.TcpConnectionsEnded() == 1; }));
    // "10 3" is packet id 10 with 3 body bytes. Packet 11, sent after the close, must be missing.
    EXPECT_EQ(server.TcpPackets(), std::vector<std::string>{"10 3"});
    EXPECT_EQ(client->SendSlotCount(), 0u);
    EXPECT_EQ(log.Count("CloseSocket"), 1u);
    Frame(*client);  // nothing reported or delivered after the owner closed it
    // The connection had succeeded, but no frame ran before the close, so the success was still
    // waiting to be reported. Closing discards it.
    EXPECT_TRUE(reports.empty());
}

TEST_F(SocketClientTest, PeerCloseTurnsConnectedFalse) {
    test::GameServerProcess server(json{{"game_tcp", {{"close_after", 0}}}});
    ASSERT_TRUE(server.ok());
    LogCapture log;
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
    // No frames run here, so the end of the connection has to be noticed by the network side
    // itself, without the main thread's hand-off.
    ASSERT_TRUE(test::WaitFor([&] { return client->Closed(); }));
    EXPECT_FALSE(client->Connected());
    EXPECT_TRUE(log.Contains("ReceiveError  Socket is closed"));
    EXPECT_TRUE(test::WaitFor([&] { return log.Contains("CloseSocket"); }));
    client->Send(Make(3, "late"));
    // The refused packet takes no slot, and the server's empty list below shows that it did not go
    // out either.
    EXPECT_EQ(client->SendSlotCount(), 0u);
    ASSERT_TRUE(test::WaitFor([&] { return server.TcpConnectionsEnded() == 1; }));
    EXPECT_TRUE(server.TcpPackets().empty());
}

TEST_F(SocketClientTest, FinishedSendSlotsAreReused) {
    test::GameServerProcess server(json{{"game_tcp", json::object()}});
    ASSERT_TRUE(server.ok());
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
    // One send at a time, each followed by its echo. Nothing is taken from the queue, so the
    // pending count is also the number of echoes so far.
    for (int i = 0; i < 40; ++i) {
        client->Send(Make(i, "x"));
        // The echo comes back only after the write finished.
        ASSERT_TRUE(test::WaitFor([&] { return client->PendingPackets() == static_cast<size_t>(i + 1); }));
    }
    // Forty sends, each finished before the next, must share a single slot.
    EXPECT_EQ(client->SendSlotCount(), 1u);

    // Twenty sends without waiting may overlap, so up to 20 slots are allowed. The exact number
    // depends on how quickly the writes finish.
    for (int i = 0; i < 20; ++i) client->Send(Make(100 + i, std::string(100, 'b')));
    ASSERT_TRUE(test::WaitFor([&] { return client->PendingPackets() == 60; }));
    EXPECT_LE(client->SendSlotCount(), 20u);
    const size_t afterBurst = client->SendSlotCount();
    client->Send(Make(200, "y"));
    ASSERT_TRUE(test::WaitFor([&] { return client->PendingPackets() == 61; }));
    // A later single send finds a free slot from the burst, so the number of slots does not grow.
    EXPECT_EQ(client->SendSlotCount(), afterBurst);
    // Frames stay whole and in order however the sends were batched.
    for (int i = 0; i < 61; ++i) {
        auto p = client->TakePacket();
        ASSERT_TRUE(p);
        // The expected ids follow the three groups of sends: position 12 is id 12, position 45 is
        // 100 + (45 - 40) = 105, and the last position, 60, is id 200.
        EXPECT_EQ(p->Header, i < 40 ? i : i < 60 ? 100 + (i - 40) : 200);
    }
}

TEST_F(SocketClientTest, FramingErrorsCloseTheConnectionAfterTheGoodPackets) {
    struct Case {
        const char* name;
        // Zero means that no broken frame is sent; the case then relies on a well-formed packet
        // that is larger than the limit.
        std::int32_t badLength;
        size_t limit;
        size_t goodSize;
        const char* log;
    };
    const Case cases[] = {
        {"negative length", -1, SocketImpl::CodeFactory::kDefaultMaxBodySize, 3, "negative body length"},
        {"oversized length", 0x7fffffff, SocketImpl::CodeFactory::kDefaultMaxBodySize, 3, "body length above the maximum"},
        {"above a lowered limit", 0, 64, 65, "body length above the maximum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is static and shared by all clients, so every case sets its own before
        // connecting, including those that use the default.
        SocketBase::SocketTcpClient::SetMaxBodySize(c.limit);
        delivered.clear();
        json tcp = {{"on_connect", {{{"id", 5}, {"body", "ok!"}}}}};
        if (c.badLength != 0) {
            tcp["bad_frame_after"] = 0;
            tcp["bad_frame_length"] = c.badLength;
        } else {
            // A 65-byte body against a limit of 64 is one byte too long, so this tests the
            // boundary itself with an otherwise correct frame.
            tcp["on_connect"].push_back({{"id", 6}, {"body_size", c.goodSize}});
        }
        test::GameServerProcess server(json{{"game_tcp", tcp}});
        ASSERT_TRUE(server.ok());
        LogCapture log;
        auto client = MakeClient();
        ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
        ASSERT_TRUE(test::WaitFor([&] { return client->Closed(); }));
        EXPECT_FALSE(client->Connected());
        EXPECT_TRUE(log.ContainsPart(c.log));
        EXPECT_TRUE(test::WaitFor([&] { return log.Contains("CloseSocket"); }));
        // The connection is already closed when these frames run. The good packet that came before
        // the broken one must still be delivered, and the extra frames show that nothing follows
        // it.
        for (int i = 0; i < 3; ++i) Frame(*client);
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0].id, 5);
    }
}

// Reads the body as a big-endian number, most significant byte first: bytes 0x01, 0x02 give 1 << 8
// | 2 = 258. The flood numbers its packets this way, so a lost, repeated or swapped packet shows
// at once.
std::uint64_t FloodNumber(const Protocol::Packet& p) {
    std::uint64_t n = 0;
    for (std::uint8_t byte : p.ByteBuf) n = n << 8 | byte;
    return n;
}

TEST_F(SocketClientTest, FloodingPeerIsHeldAtTheReceiveLimitsWithNothingLost) {
    using Limits = SocketBase::SocketTcpClient::QueueLimits;
    struct Case {
        const char* name;
        Limits limits;
    };
    // The flood's frames are 16 bytes: 1000 of them either way.
    const Case cases[] = {
        {"packet limit", {1000, 1u << 30}},
        {"byte limit", {1u << 30, 16000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the client connects, so that the limit holds from the first byte received.
        SocketBase::SocketTcpClient::SetReceiveQueueLimits(c.limits);
        test::GameServerProcess server(json{{"game_tcp", {{"flood", true}}}});
        ASSERT_TRUE(server.ok());
        auto client = MakeClient();
        ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
        auto withinLimits = [&] {
            EXPECT_LE(client->PendingPackets(), c.limits.packets);
            EXPECT_LT(client->PendingBytes(), c.limits.bytes + 16);  // a read may complete one partial frame
        };
        // Nothing is taken from the queue, so a peer that keeps sending must bring the client to
        // the point where it stops reading.
        ASSERT_TRUE(test::WaitFor([&] { return client->ReceivePaused(); }));
        withinLimits();
        // Reading may not stop early either. Both cases come to the same floor: 1000 packets of 16
        // bytes are 16000 bytes, and the other limit is far out of reach.
        EXPECT_GE(client->PendingBytes(), std::min<size_t>(c.limits.bytes, c.limits.packets * 16));

        // Taking packets lets reading resume; across the pauses every frame comes once, in order.
        std::uint64_t next = 0;
        // 3500 packets are more than three times what the queue may hold, so reading has to pause
        // and resume several times on the way.
        while (next < 3500) {
            std::optional<Protocol::Packet> p = client->TakePacket();
            if (!p) {
                // An empty queue is normal while reading starts up again. Failing to refill within
                // the wait means that the pause was not lifted.
                ASSERT_TRUE(test::WaitFor([&] { return client->PendingPackets() > 0; })) << "stalled at " << next;
                continue;
            }
            ASSERT_EQ(p->Header, 1);
            ASSERT_EQ(FloodNumber(*p), next);
            // Bodies handed back are reused for later packets across the threads: none may show
            // another packet's bytes.
            client->Recycle(std::move(p->ByteBuf));
            ++next;
            withinLimits();
        }
        // The peer is still sending, so once the test stops taking packets the queue fills and
        // reading pauses again.
        ASSERT_TRUE(test::WaitFor([&] { return client->ReceivePaused(); }));
        withinLimits();
        EXPECT_TRUE(client->Connected());
        // Delivery to the scripts still goes one per frame from the same queue.
        delivered.clear();
        Frame(*client);
        Frame(*client);
        ASSERT_EQ(delivered.size(), 2u);
        // The body is the 8-byte big-endian number of the next packet. For 3500, which is 0x0DAC,
        // that is six zero bytes, then 0x0D and 0xAC. The explicit length keeps the zero bytes in
        // the string.
        EXPECT_EQ(delivered[0].body, std::string("\0\0\0\0\0\0", 6) + char(next >> 8) + char(next & 0xff));
    }
}

// A loopback peer that writes one prepared stream, then a second one once released, and keeps
// the connection open until dropped.
class StreamPeer {
public:
    // Binds and listens before the thread starts, so port() is valid and a client can connect as
    // soon as the constructor returns.
    StreamPeer(std::string first, std::string second)
        : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)),
          first_(std::move(first)),
          second_(std::move(second)),
          thread_([this] { Run(); }) {}
    // Releasing first wakes a thread that is still waiting for the second stream; without it the
    // join would hang. The thread also waits for a connection and for its end, so a client must
    // have connected, and must be closed before the peer goes.
    ~StreamPeer() {
        Release();
        thread_.join();
    }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    void Run() {
        asio::ip::tcp::socket s(io_);
        acceptor_.accept(s);
        std::error_code ec;
        // The error code form is used because an exception that left this thread would end the
        // process. If the client has gone, the later calls fail quietly and the thread finishes.
        asio::write(s, asio::buffer(first_), ec);
        {
            std::unique_lock lock(mutex_);
            // The predicate covers a Release that comes before this wait begins; its notification
            // alone would be lost.
            cv_.wait(lock, [this] { return released_; });
        }
        asio::write(s, asio::buffer(second_), ec);
        char byte;
        s.read_some(asio::buffer(&byte, 1), ec);  // until the client closes
    }

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::string first_, second_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    // Declared last because members are built in this order: the thread starts running at once and
    // uses the socket, the streams, the mutex and the flag above.
    std::thread thread_;
};

// Reads large enough are handed to the main thread with the bodies still in the read buffer, and
// a connection has only so many such buffers: past that, reads are copied out as small ones are.
// Whichever way each read went, every packet must come once, whole and in order.
TEST_F(SocketClientTest, PacketsOfLargeReadsArriveWholeAndInOrder) {
    // Sizes chosen to end frames at every kind of place: empty bodies, headers cut by a read's
    // end, bodies longer than a read buffer.
    const std::size_t sizes[] = {0, 1, 7, 64, 64, 64, 4096, 0, 300, 150000, 13, 9000};
    // Each byte depends on both the packet id and its position, so bytes from another packet or a
    // shifted copy do not match. For id 1 the first byte is 131, or 0x83.
    auto body = [](std::uint32_t id, std::size_t size) {
        std::string b(size, '\0');
        for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<char>((id * 131 + i * 7) & 0xff);
        return b;
    };
    // Builds the frames as they go over the wire: id and body length as 4-byte big-endian numbers,
    // then the body. Id 2 has size 7, so its frame is 00 00 00 02, 00 00 00 07 and 7 bytes, 15 in
    // all.
    auto stream = [&](std::uint32_t from, std::uint32_t count) {
        std::string out;
        for (std::uint32_t id = from; id < from + count; ++id) {
            // The sizes repeat every 12 ids. The reading loop uses the same formula, so the
            // expected body can be rebuilt from the id alone.
            const std::size_t size = sizes[id % std::size(sizes)];
            for (std::uint32_t v : {id, static_cast<std::uint32_t>(size)})
                for (int k = 3; k >= 0; --k) out.push_back(static_cast<char>(v >> (8 * k)));
            out += body(id, size);
        }
        return out;
    };
    struct Case {
        const char* name;
        bool takeAsTheyArrive;  // else nothing is taken until the first stream is all in
    };
    const Case cases[] = {{"all read before any is taken", false}, {"taken as they arrive", true}};
    constexpr std::uint32_t kFirst = 900, kSecond = 600;  // about 8 and 5 MiB
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamPeer peer(stream(0, kFirst), stream(kFirst, kSecond));
        auto client = MakeClient();
        ASSERT_TRUE(Connect(*client, "127.0.0.1", peer.port()));
        if (!c.takeAsTheyArrive) {
            // With nothing taken, the whole first stream has to fit in the queue. This drives the
            // client past its large read buffers and into copying.
            ASSERT_TRUE(test::WaitFor([&] { return client->PendingPackets() == kFirst; }, 10s));
            client->AddPacket(Make(-1, "local"));  // enqueued after everything received so far
        }
        std::uint32_t next = 0;
        bool sawLocal = false;
        while (next < kFirst + kSecond) {
            std::optional<Protocol::Packet> p = client->TakePacket();
            if (!p) {
                ASSERT_TRUE(test::WaitFor([&] { return client->PendingPackets() > 0; }, 10s)) << "stalled at " << next;
                continue;
            }
            // The stream's ids run from 0 to 1499, so -1 can only be the local packet. It must
            // come out right after the 900 received before it, whichever way those were stored.
            if (p->Header == -1) {
                ASSERT_EQ(next, kFirst);
                sawLocal = true;
                continue;
            }
            ASSERT_EQ(p->Header, static_cast<std::int32_t>(next));
            ASSERT_EQ(std::string(p->ByteBuf.begin(), p->ByteBuf.end()), body(next, sizes[next % std::size(sizes)]))
                << "packet " << next;
            // Giving the body back lets later packets reuse it, so the comparison has to be
            // finished before this line.
            client->Recycle(std::move(p->ByteBuf));
            // The second stream starts once packet 899 has been taken. The local packet was queued
            // long before, so its place between the two streams is fixed.
            if (++next == kFirst) peer.Release();
        }
        EXPECT_EQ(sawLocal, !c.takeAsTheyArrive);
        EXPECT_EQ(client->PendingPackets(), 0u);
        // The byte count must come back to zero exactly; a remainder would slowly use up the
        // receive limit.
        EXPECT_EQ(client->PendingBytes(), 0u);
        EXPECT_TRUE(client->Connected());
        // Ends the peer's last read. The client is also declared after the peer, so it is
        // destroyed first.
        client->CloseSocket();
    }
}

TEST_F(SocketClientTest, PeerThatNeverReadsFailsTheConnection) {
    using Client = SocketBase::SocketTcpClient;
    struct Case {
        const char* name;
        Client::QueueLimits limits;
        const char* error;
    };
    const Case cases[] = {
        {"queue limit reached", {1u << 20, 1u << 20}, " connected to Fail :\tNoBufferSpaceAvailable"},
        {"write makes no progress", Client::kDefaultSendLimits, " connected to Fail :\tTimedOut"},
    };
    // 64 KiB per packet, so a 1 MiB queue limit is reached after a few sends once the sockets' own
    // buffers are full.
    const std::string chunk(64 << 10, 'q');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Client::SetSendQueueLimits(c.limits);
        test::GameServerProcess server(json{{"game_tcp", {{"never_read", true}}}});
        ASSERT_TRUE(server.ok());
        LogCapture log;
        auto client = MakeClient();
        ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
        // True for the case with the lowered byte limit. The other case keeps the default limits
        // and has to fail because its writes stand still, not because the queue is full.
        const bool fillQueue = c.limits.bytes < Client::kDefaultSendLimits.bytes;
        // Either as fast as possible, or topped up to 1 MiB each frame, far below the queue limit.
        ASSERT_TRUE(test::RunFramesUntil(
            [&] {
                // The loop also tests Connected, since in the filling case it ends only when a
                // send breaks the limit and fails the connection.
                while (client->Connected() && (fillQueue || client->QueuedSendBytes() < (1u << 20))) {
                    client->Send(Make(7, chunk));
                    // Checked after every send: the packet that would go over the limit may not be
                    // counted in the queue, even for a moment.
                    EXPECT_LE(client->QueuedSendBytes(), c.limits.bytes);
                    EXPECT_LE(client->QueuedSends(), c.limits.packets);
                }
                return client->Closed();
            },
            1.0 / 60, 30s));
        EXPECT_FALSE(client->Connected());
        // Exactly one line, although several sends or writes may meet the same failed connection.
        EXPECT_EQ(log.Count(c.error), 1u) << testing::PrintToString(log.Texts());
        EXPECT_TRUE(test::WaitFor([&] { return log.Contains("CloseSocket"); }));
        // The failure drops what was still waiting, and a late send must not start the queue
        // again.
        EXPECT_EQ(client->QueuedSendBytes(), 0u);
        client->Send(Make(8, "late"));
        EXPECT_EQ(client->QueuedSends(), 0u);
    }
}

TEST_F(SocketClientTest, LargeSendsArriveWholeAndInOrder) {
    test::GameServerProcess server(json{{"game_tcp", {{"silent", true}}}});
    ASSERT_TRUE(server.ok());
    auto client = MakeClient();
    ASSERT_TRUE(Connect(*client, server.tcpHost, server.tcpPort));
    // Bigger than the socket buffers, so each is written in many pieces.
    const size_t sizes[] = {3u << 20, 1, 5u << 20, 0, 70000};
    // All five are sent without waiting, so the tiny and the empty packet queue behind megabytes
    // and would show any overtaking.
    for (size_t i = 0; i < std::size(sizes); ++i) client->Send(Make(static_cast<int>(i), std::string(sizes[i], 'z')));
    ASSERT_TRUE(server.WaitForTcpPackets(std::size(sizes), 30s));
    std::vector<std::string> want;
    // The first entry is "0 3145728", since 3 << 20 is 3145728. The size is the one the server
    // received, so a short write would show here.
    for (size_t i = 0; i < std::size(sizes); ++i) want.push_back(std::to_string(i) + " " + std::to_string(sizes[i]));
    EXPECT_EQ(server.TcpPackets(), want);
    // The server may log the last packet before the client has noted its write as finished, so the
    // queue is awaited, not read at once.
    ASSERT_TRUE(test::WaitFor([&] { return client->QueuedSendBytes() == 0; }));
    EXPECT_EQ(client->QueuedSends(), 0u);
    EXPECT_TRUE(client->Connected());
}

TEST_F(SocketClientTest, ConnectOutcomes) {
    test::GameServerProcess server(json{{"game_tcp", json::object()}});
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* name;
        std::string host;
        std::uint16_t port;
        // Says that the host is a name to be resolved. Without it the text has to be a literal
        // address.
        bool isHost;
        SocketError report;
    };
    const Case cases[] = {
        {"literal address", server.tcpHost, server.tcpPort, false, SocketError::Success},
        {"resolved name", "localhost", server.tcpPort, true, SocketError::Success},
        {"nobody listening", "127.0.0.1", test::ClosedLoopbackPort(), false, SocketError::ConnectionRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        auto client = MakeClient();
        // True even for the refused port: starting the connect works there, and the refusal comes
        // later through the report.
        ASSERT_TRUE(Connect(*client, c.host, c.port, c.isHost));
        ASSERT_TRUE(test::WaitFor([&] {
            // Calls the hand-off directly, without engine frames; reporting the result needs
            // nothing else.
            client->MainThreadProcess();
            return !reports.empty();
        }));
        EXPECT_EQ(reports, std::vector<SocketError>{c.report});
        EXPECT_EQ(client->Connected(), c.report == SocketError::Success);
        client->MainThreadProcess();
        EXPECT_EQ(reports.size(), 1u);  // reported once
    }

    auto client = MakeClient();
    std::string error;
    LogCapture log;
    // A name passed without the host flag fails before any network work, so the reason comes back
    // through the return value and the error text.
    EXPECT_FALSE(client->Connect("game.example", 1, [this](SocketError e) { reports.push_back(e); }, false, error));
    EXPECT_NE(error.find("not a literal IP address"), std::string::npos);
    // A connect that cannot start is told in the four warnings of a failed start, in order.
    const std::vector<std::string> warnings = {"when socket connect", "Exception raised!",
                                               "Message:" + error, "Source:SocketTcpClient.Connect"};
    // The whole log is compared, so a missing, additional or reordered line fails the test.
    EXPECT_EQ(log.Texts(), warnings);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Warning);
}

TEST_F(SocketClientTest, PlatformErrorsMapToTheScriptsNumbers) {
    struct Case {
        std::error_code ec;
        SocketError error;
        const char* name;
    };
    // The empty code stands for success. An error without a counterpart of its own, here
    // invalid_argument, falls back to the general SocketError value.
    const Case cases[] = {
        {{}, SocketError::Success, "Success"},
        {asio::error::connection_refused, SocketError::ConnectionRefused, "ConnectionRefused"},
        {asio::error::host_not_found, SocketError::HostNotFound, "HostNotFound"},
        {asio::error::timed_out, SocketError::TimedOut, "TimedOut"},
        {asio::error::connection_reset, SocketError::ConnectionReset, "ConnectionReset"},
        {asio::error::network_unreachable, SocketError::NetworkUnreachable, "NetworkUnreachable"},
        {std::make_error_code(std::errc::invalid_argument), SocketError::SocketError, "SocketError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SocketBase::ToSocketError(c.ec), c.error);
        EXPECT_STREQ(SocketBase::SocketErrorName(c.error), c.name);
    }
    // The numbers are those of Windows sockets, where 10061 is a refused connection and 11001 an
    // unknown host. Scripts compare the plain numbers, so they must be the same on every platform,
    // whatever its own error codes are.
    EXPECT_EQ(static_cast<int>(SocketError::ConnectionRefused), 10061);
    EXPECT_EQ(static_cast<int>(SocketError::HostNotFound), 11001);
}

}  // namespace
}  // namespace quendra
