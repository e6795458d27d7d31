// The HTTP request queue against the development game endpoint: bodies, replies, error codes,
// the reply budget, delivery order, reset, and many requests at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <optional>
#include <thread>

#include "engine/core/hand_off.h"

#include "engine/core/log.h"
#include "net/http_struct_data.h"
#include "net/zu_ridozi.h"
#include "socket_game_servers.h"

namespace quendra {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Packs the value as four bytes, lowest first: 1002 is 0x3EA and gives EA 03 00 00. The cast to
// unsigned makes the right shift bring in zeros for a negative value too.
std::string Int32(std::int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
    return out;
}

// Answers every request, once it has read it whole, with fixed bytes (none: just closes).
class RawHttpServer {
public:
    // Port 0 lets the system pick a free port, which url() reads back from the acceptor, so the
    // servers of several cases can't collide on a fixed one. The acceptor already listens before
    // the thread starts, so a client may connect at once.
    explicit RawHttpServer(std::string answer)
        : answer_(std::move(answer)),
          acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)),
          thread_([this] { Serve(); }) {}
    // Serve() sits blocked in accept, so setting stop_ alone would not end it. The short
    // connection made here lets accept return, and the loop then sees stop_ and leaves. stop_ has
    // to be set before the connect, and the join has to finish before the members the thread uses
    // are destroyed.
    ~RawHttpServer() {
        stop_ = true;
        asio::io_context io;
        asio::ip::tcp::socket wake(io);
        asio::error_code ec;
        wake.connect(acceptor_.local_endpoint(), ec);
        thread_.join();
    }
    std::string url(const std::string& path = "/MainServer/Access") const {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
    }
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            asio::error_code ec;
            asio::ip::tcp::socket socket(io_);
            acceptor_.accept(socket, ec);
            if (ec || stop_) continue;
            asio::streambuf in;
            const std::size_t headEnd = asio::read_until(socket, in, "\r\n\r\n", ec);
            if (ec) continue;
            std::string head(asio::buffers_begin(in.data()), asio::buffers_begin(in.data()) + headEnd);
            std::size_t length = 0;
            for (auto& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // The header was lower-cased first, so any spelling of the field name matches. 15 is
            // the length of "content-length:", and stoul skips the space after it. Without the
            // field the length stays 0 and no body is awaited.
            if (auto at = head.find("content-length:"); at != std::string::npos) length = std::stoul(head.substr(at + 15));
            // read_until may have taken in part of the body behind the header, so this reads just
            // the rest: with 21 bytes announced and 5 already buffered, 16 more. Closing a socket
            // with unread input can reset the connection, which the client could see as a
            // different failure from a plain close.
            if (in.size() - headEnd < length) asio::read(socket, in, asio::transfer_exactly(length - (in.size() - headEnd)), ec);
            ++requests_;
            asio::write(socket, asio::buffer(answer_), ec);
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        }
    }

    std::string answer_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    // Declared last because members are built in order: Serve() starts inside the constructor and
    // uses the acceptor, stop_ and requests_ right away.
    std::thread thread_;
};

// The one mapping from how a web request ended to the code "RequestError" receives (-1: none).
TEST(HttpQueueCodes, EveryWebStatusHasItsScriptCode) {
    struct Case {
        WebStatus status;
        int code;
    };
    const Case cases[] = {
        {WebStatus::Pending, 13},
        {WebStatus::Success, 0},
        {WebStatus::ProtocolError, 7},
        {WebStatus::ConnectFailure, 2},
        {WebStatus::NameResolutionFailure, 1},
        {WebStatus::ProxyNameResolutionFailure, 15},
        {WebStatus::Timeout, 14},
        {WebStatus::ReceiveFailure, 3},
        {WebStatus::ConnectionClosed, 8},
        {WebStatus::SendFailure, 4},
        {WebStatus::TrustFailure, 9},
        {WebStatus::SecureChannelFailure, 10},
        {WebStatus::ServerProtocolViolation, 11},
        {WebStatus::MessageLengthLimitExceeded, 17},
        {WebStatus::RequestCanceled, 6},
        {WebStatus::FileError, -1},
        {WebStatus::UnsupportedScheme, -1},
        {WebStatus::SetupFailure, -1},
        {WebStatus::UnknownError, 16},
    };
    // Every status is decided here: the table runs in the enum's order, none left out.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(WebStatus::UnknownError) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(WebStatusName(c.status));
        // The size check alone would accept a table with one status twice and another left out;
        // comparing the entry with its index rules that out.
        EXPECT_EQ(static_cast<std::size_t>(c.status), i);
        const auto mapped = WebExceptionStatusFor(c.status);
        EXPECT_EQ(mapped ? static_cast<int>(*mapped) : -1, c.code);
        // The scripts' name for a status is the engine's.
        if (mapped) {
            EXPECT_STREQ(WebExceptionStatusName(*mapped), WebStatusName(c.status));
        }
    }
}

class HttpQueueTest : public test::NetScriptTest {
protected:
    void SetUp() override {
        NetScriptTest::SetUp();
        // The time-out test ticks 0.5 s at a time, which is above the 1/3 s that TearDown puts
        // back.
        World::Get().SetMaximumDeltaTime(1.0);
    }
    void TearDown() override {
        World::Get().SetMaximumDeltaTime(1.0 / 3.0);
        // The time-out test leaves the scale at 0, and the setting is global, so a later test
        // would start with a stopped game clock.
        Time::SetTimeScale(1);
        NetScriptTest::TearDown();
    }
    // Frames until `n` deliveries (replies or errors) arrived, then a few more to catch extras.
    bool Deliveries(int n, double dt = 0.001) {
        // Replies and errors count alike, so an unexpected outcome ends the wait instead of
        // running out the 30 s; the caller then checks which list it landed in.
        bool ok = test::RunFramesUntil([&] { return Count("calls") + Count("errors") >= n; }, dt, 30s);
        for (int i = 0; i < 5; ++i) World::Get().Tick(dt);
        return ok;
    }
};

TEST_F(HttpQueueTest, RepliesReachTheScriptsUnscrambled) {
    // Command 2001 has a fixed answer and 2004 an empty one; a command without an entry, such as
    // 1001, gets its data back. The second server returns the posted body whole, header included.
    test::GameServerProcess data(json{{"game_http", {{"commands", {{"2001", {{"data", "answer"}}}, {"2004", {{"data", ""}}}}}}}});
    test::GameServerProcess whole(json{{"game_http", {{"echo", "body"}}}});
    ASSERT_TRUE(data.ok() && whole.ok());
    NetWorkConfig::server_urls[0] = data.httpUrl;
    NetWorkConfig::server_urls[2] = whole.httpUrl;
    CommonUseConfig::UID = 4321;
    NetWorkConfig::token = "tok-1";

    struct Case {
        const char* name;
        int cmd;
        std::string data;
        int server;
        std::string reply;
    };
    // The last case spells out the posted bytes: command 1002, UID 4321 and the token's length 5
    // as 4-byte numbers, then the token and the data, 4 + 4 + 4 + 5 + 4 = 21 bytes.
    const Case cases[] = {
        {"echo", 1001, "hello", 0, "hello"},
        {"by command", 2001, "ignored", 0, "answer"},
        {"empty reply", 2004, "x", 0, ""},
        {"header as sent", 1002, "data", 2, Int32(1002) + Int32(4321) + Int32(5) + "tok-1" + "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run("calls = {}");
        Run("Quendra.ZURidozi.act(" + std::to_string(c.cmd) + ", '" + c.data + "', " + std::to_string(c.server) +
            ", true)");
        EXPECT_EQ(NetWorkPanelUI::isHttpShow.load(), 1);
        ASSERT_TRUE(Deliveries(1));
        ASSERT_EQ(Count("calls"), 1);
        EXPECT_EQ(Eval("calls[1].body").ToString(), c.reply);
        EXPECT_FALSE(Eval("calls[1].sync").ToBoolean());
        EXPECT_EQ(Eval("calls[1].cmd").ToInteger(), 0);
        EXPECT_EQ(NetWorkPanelUI::isHttpShow.load(), 0);
        EXPECT_EQ(NetWorkMsg::Instance().Pending(), 0u);
    }
    EXPECT_EQ(Count("errors"), 0);
}

TEST_F(HttpQueueTest, FailuresGiveRequestErrorCodesOnce) {
    test::GameServerProcess server(json{{"game_http", {{"commands", {{"2002", {{"status", 500}}}}}}}});
    ASSERT_TRUE(server.ok());
    NetWorkConfig::server_urls[0] = server.httpUrl;
    NetWorkConfig::server_urls[1] = "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/MainServer/Access";
    NetWorkConfig::server_urls[2] = "file:///etc/hostname";
    NetWorkConfig::server_urls[3] = "http://[::1";

    struct Case {
        const char* name;
        int server;
        int cmd;
        int code;
        const char* log;
    };
    const Case cases[] = {
        {"HTTP error status", 0, 2002, 7, "Status:ProtocolError"},
        {"nobody listening", 1, 1, 2, "Status:ConnectFailure"},
        {"not a web address", 2, 1, -1, "Source :libcurl"},
        {"malformed address", 3, 1, -1, "Source :libcurl"},
        {"unknown server id", 9, 1, -1, "this serverid is not found"},
        {"negative server id", -1, 1, -1, "this serverid is not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run("errors = {}");
        LogCapture log;
        ZURidozi::act(c.cmd, Bytes("body"), c.server, true);
        ASSERT_TRUE(Deliveries(1));
        // Deliveries ran five frames past the first error, so a count of 1 also means that the
        // error was not repeated.
        ASSERT_EQ(Count("errors"), 1);
        EXPECT_EQ(Eval("errors[1]").ToInteger(), c.code);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(NetWorkPanelUI::isHttpShow.load(), 0);
    }
    EXPECT_EQ(Count("calls"), 0);

    // A reply longer than the limit is refused, not collected.
    HttpWorker& worker = NetWorkMsg::Instance().worker();
    // The server sends the 16 posted bytes back, twice this limit.
    worker.SetMaxReplyBytes(8);
    Run("errors = {}");
    ZURidozi::act(1, Bytes("0123456789abcdef"), 0, false);
    // The result is kept and the limit put back before the assertion: ASSERT_TRUE leaves the test
    // on failure, and the worker, reached through the one NetWorkMsg instance, would stay at 8
    // bytes for later tests.
    const bool delivered = Deliveries(1);
    worker.SetMaxReplyBytes(HttpWorker::kDefaultMaxReplyBytes);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(Eval("errors[1]").ToInteger(), 17);
    EXPECT_EQ(Count("calls"), 0);
}

// Answers the development server cannot give: no reply at all, and a redirect the queue must not
// follow (the game endpoint answers in place; following would post somewhere else).
TEST_F(HttpQueueTest, RawAnswersGiveTheirCodes) {
    struct Case {
        const char* name;
        std::string answer;
        int code;
        const char* log;
    };
    const Case cases[] = {
        {"closed without a reply", "", 8, "Status:ConnectionClosed"},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 7,
         "Status:ProtocolError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server(c.answer);
        NetWorkConfig::server_urls[0] = server.url();
        Run("errors = {}");
        LogCapture log;
        ZURidozi::act(1, Bytes("body"), 0, false);
        ASSERT_TRUE(Deliveries(1));
        ASSERT_EQ(Count("errors"), 1);
        EXPECT_EQ(Eval("errors[1]").ToInteger(), c.code);
        EXPECT_TRUE(log.Contains("when response"));  // the body was out before the answer
        EXPECT_TRUE(log.Contains(c.log));
        // The Location is relative and so leads back to this same server; a followed redirect
        // would show up here as a second request.
        EXPECT_EQ(server.requests(), 1);
    }
    EXPECT_EQ(Count("calls"), 0);
}

TEST_F(HttpQueueTest, AReplyAfterTheRealTimeBudgetGivesOneTimeout) {
    test::GameServerProcess server(json{{"game_http", {{"commands", {{"2003", {{"delay_ms", 1500}}}}}}}});
    ASSERT_TRUE(server.ok());
    NetWorkConfig::server_urls[0] = server.httpUrl;
    // A stopped game clock does not stop the budget.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        Run("errors = {} calls = {}");
        ZURidozi::act(2003, Bytes("late"), 0, false);
        // The server holds its reply for 1500 ms, so the budget runs out first and the error comes
        // while the transfer is still open.
        ASSERT_TRUE(test::RunFramesUntil([&] { return Count("errors") == 1; }, 0.5, 5s));
        EXPECT_EQ(Eval("errors[1]").ToInteger(), 14);
        // The late reply arrives (the worker lets go of the request) and is ignored.
        ASSERT_TRUE(test::WaitFor([] { return HandOff::outstanding() == 0; }));
        // This frame gives a late reply its chance to be delivered; the counts after it show that
        // the request was already settled by the time-out.
        World::Get().Tick(0.5);
        EXPECT_EQ(Count("errors"), 1);
        EXPECT_EQ(Count("calls"), 0);
    }
}

TEST_F(HttpQueueTest, RequestsFinishingInOneFrameAreDeliveredInPostingOrder) {
    test::GameServerProcess server(json{{"game_http", {{"commands", {{"3001", {{"delay_ms", 300}, {"data", "slow"}}}}}}}});
    ASSERT_TRUE(server.ok());
    NetWorkConfig::server_urls[0] = server.httpUrl;
    Run("Quendra.NetWorkMsg.Instance:act(3001, nil, 0, false)");
    ZURidozi::act(3002, Bytes("fast"), 0, false);
    // Waits until both are finished but undelivered, so that the next frame has to deliver the two
    // together. The first is held for 300 ms and ends last; a queue delivering by completion would
    // hand over "fast" before "slow".
    ASSERT_TRUE(test::WaitFor([] { return NetWorkMsg::Instance().Finished() == 2; }));
    World::Get().Tick(1.0 / 60);
    ASSERT_EQ(Count("calls"), 2);
    EXPECT_EQ(Eval("calls[1].body").ToString(), "slow");
    EXPECT_EQ(Eval("calls[2].body").ToString(), "fast");
    EXPECT_EQ(Eval("calls[1].frame").ToInteger(), Eval("calls[2].frame").ToInteger());
}

TEST_F(HttpQueueTest, TheGameResetDropsUndeliveredRequests) {
    test::GameServerProcess server(json{{"game_http", {{"commands", {{"3001", {{"delay_ms", 200}}}}}}}});
    ASSERT_TRUE(server.ok());
    NetWorkConfig::server_urls[0] = server.httpUrl;
    NetPump::OpenSteps();
    ZURidozi::act(3001, Bytes("a"), 0, true);
    ZURidozi::act(1, Bytes("b"), 0, true);
    ZURidozi::act(1, Bytes("c"), 7, true);  // already failed, not yet delivered
    ResetSteps::RunBeforeDestroy();
    EXPECT_EQ(NetWorkMsg::Instance().Pending(), 0u);
    // Every transfer ends (the worker lets go of its request) without reaching the scripts.
    ASSERT_TRUE(test::RunFramesUntil([] { return HandOff::outstanding() == 0; }));
    // A transfer may end after the last frame of the wait, so one more frame runs before the lists
    // are checked.
    World::Get().Tick(1.0 / 60);
    EXPECT_EQ(Count("calls"), 0);
    EXPECT_EQ(Count("errors"), 0);
}

TEST_F(HttpQueueTest, AThousandRequestsInFlight) {
    test::GameServerProcess server(json{{"game_http", json::object()}});
    ASSERT_TRUE(server.ok());
    NetWorkConfig::server_urls[0] = server.httpUrl;
    constexpr int kRequests = 1000;
    // Each body is the request's own number and comes back as the reply, which lets the script
    // tell the thousand apart. No frame runs in the loop, so nothing is delivered before the
    // counter is checked.
    for (int i = 0; i < kRequests; ++i) ZURidozi::act(1, Bytes(std::to_string(i)), 0, true);
    EXPECT_EQ(NetWorkPanelUI::isHttpShow.load(), kRequests);
    ASSERT_TRUE(Deliveries(kRequests));
    EXPECT_EQ(Count("errors"), 0);
    ASSERT_EQ(Count("calls"), kRequests);
    // Counts the replies by body and wants 0 to 999 exactly once. A lost reply made up for by a
    // doubled one would pass the plain count above. The 999 has to follow kRequests.
    EXPECT_TRUE(Eval(R"((function()
        local seen = {}
        for _, c in ipairs(calls) do seen[c.body] = (seen[c.body] or 0) + 1 end
        for i = 0, 999 do if seen[tostring(i)] ~= 1 then return false end end
        return true
    end)())")
                    .ToBoolean());
    EXPECT_EQ(NetWorkPanelUI::isHttpShow.load(), 0);
    EXPECT_EQ(NetWorkMsg::Instance().Pending(), 0u);
}

}  // namespace
}  // namespace quendra
