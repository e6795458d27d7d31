// NetWorkHelper (single request, 15-second retry through the address function) and HttpTemp
// (login verification post, blocking fetch) against quendra-devserver.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devserver/devserver_process.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "net/http_temp.h"
#include "net/net_work_config.h"
#include "net/net_work_helper.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The loading screen's part: pump the helper once per frame.
struct Pump : Component {
    QUENDRA_COMPONENT(Pump)
public:
    // Borrowed from the fixture. Update uses it unchecked, so it must be set before the first
    // frame runs.
    NetWorkHelper* helper = nullptr;
    void Update() override { helper->Update(); }
};

// Records what a callback received. The callback keeps a pointer to this object, so the Answer
// must stay in place until the request has ended or the helper is reset.
struct Answer {
    int calls = 0;
    bool ok = false;
    std::string text;
    NetWorkHelper::Callback Callback() {
        return [this](bool o, const std::string& t) {
            ++calls;
            ok = o;
            text = t;
        };
    }
};

// Gives each test a helper driven by a Pump object in the scene, so the helper advances only while
// frames run. The log capture lasts for the whole test.
class NetWorkHelperTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("loading")->AddComponent<Pump>()->helper = &helper;
    }
    void TearDown() override {
        // The helper is reset while the engine is still up, and the time scale goes back to 1
        // because it is global and would carry over into later tests.
        helper.reset();
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // Frames of almost no game time until `done`, so no retry interferes.
    template <class Pred>
    bool PumpUntil(Pred done) {
        return test::RunFramesUntil(done, 0.001, 10s);
    }
    // Waits in real time without running a frame. The response is then complete but the helper has
    // not looked at it yet, so the test decides in which frame that happens. Gives up after 5000
    // sleeps of 1 ms, at least five seconds.
    bool WaitForResponse() {
        for (int i = 0; i < 5000; ++i) {
            if (helper.m_Request && helper.m_Request->isDone()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    NetWorkHelper helper;
    LogCapture log;
};

TEST_F(NetWorkHelperTest, SecondSendWhileInFlightAnswersFalseAtOnce) {
    // The 300 ms delay keeps the first request in flight while the second Send is made.
    test::DevServerProcess server(json{{"routes", {{"/slow", {{"body", "first"}, {"delay_ms", 300}}}}}});
    ASSERT_TRUE(server.ok());
    Answer first, second;
    helper.Send(server.base() + "slow", first.Callback());
    helper.Send(server.base() + "other", second.Callback());
    // No frame has run yet, so the refusal came from inside Send itself.
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.text, "");
    EXPECT_EQ(helper.url, server.base() + "slow");  // the first keeps running

    ASSERT_TRUE(PumpUntil([&] { return first.calls > 0; }));
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.text, "first");
    EXPECT_TRUE(helper.isFinish);
    // The refused callback is not called again when the first request completes.
    EXPECT_EQ(second.calls, 1);
    // The server's request lines arrive through a pipe, maybe after the answer.
    EXPECT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /slow"});
}

// The 15 s budget is real time: neither a stopped nor a fast-forwarded game clock moves it.
TEST_F(NetWorkHelperTest, EmptyAnswerIsAskedAgainAfterFifteenRealSeconds) {
    const float scales[] = {1, 0, 4};
    for (float scale : scales) {
        SCOPED_TRACE(scale);
        test::DevServerProcess server(json{{"routes", {{"/empty", {{"body", ""}}}, {"/full", {{"body", "text"}}}}}});
        ASSERT_TRUE(server.ok());
        // The log is shared by all three rounds, and the count below must see one round only.
        log.Clear();
        Time::SetTimeScale(scale);
        Answer answer;
        helper.Send(server.base() + "empty", answer.Callback(), [&] { return server.base() + "full"; });
        // With the empty answer already there, the first frame handles it, and the wait that
        // follows is for the retry alone.
        ASSERT_TRUE(WaitForResponse());

        Frames(59, 0.25);  // 14.75 real seconds
        EXPECT_FALSE(log.Contains("retartSend login info"));
        // An empty body is not passed to the callback, neither as success nor as failure.
        EXPECT_EQ(answer.calls, 0);
        Frames(1, 0.25);  // 15
        EXPECT_EQ(log.Count("retartSend login info"), 1u);
        EXPECT_EQ(helper.url, server.base() + "full");
        // The count starts again from zero for the new request.
        EXPECT_EQ(helper.curTime, 0);

        ASSERT_TRUE(PumpUntil([&] { return answer.calls > 0; }));
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.text, "text");
        EXPECT_TRUE(server.WaitForRequests(2));
        EXPECT_EQ(server.Requests(), (std::vector<std::string>{"GET /empty", "GET /full"}));
    }
}

TEST_F(NetWorkHelperTest, SilentServersAreTriedInRotation) {
    json silent = {{"hang_ms", 20000}, {"routes", {{"/LoginServer/GetLoginServer/", {{"no_answer", true}}}}}};
    test::DevServerProcess a(silent), b(silent);
    ASSERT_TRUE(a.ok() && b.ok());
    const std::string query = "?Version=36&OSType=Android&CIType=1";
    std::vector<std::string> list = {a.base() + "LoginServer/GetLoginServer/", b.base() + "LoginServer/GetLoginServer/"};
    size_t index = 0;
    auto next = [&] {
        // Steps on before reading, so the first retry goes to entry 1 and the second wraps round
        // to entry 0.
        index = (index + 1) % list.size();
        return list[index] + query;
    };
    Answer answer;
    helper.Send(list[0] + query, answer.Callback(), next);
    // Frames run much faster than real time. Without this wait the retry could replace the request
    // before the server had seen it, and the totals at the end would vary.
    ASSERT_TRUE(a.WaitForRequests(1));

    // 60 * 0.25 = 15 seconds, exactly one retry.
    Frames(60, 0.25);
    EXPECT_EQ(helper.url, list[1] + query);
    ASSERT_TRUE(b.WaitForRequests(1));
    Frames(60, 0.25);
    EXPECT_EQ(helper.url, list[0] + query);
    ASSERT_TRUE(a.WaitForRequests(2));

    EXPECT_EQ(log.Count("retartSend login info"), 2u);
    EXPECT_EQ(answer.calls, 0);
    // The first and third attempts went to a, the second to b.
    EXPECT_EQ(a.Requests().size(), 2u);
    EXPECT_EQ(b.Requests().size(), 1u);
}

TEST_F(NetWorkHelperTest, FailuresAreLoggedAndRetried) {
    test::DevServerProcess server(json{{"routes", {{"/broken", {{"status", 500}, {"body", "no"}}}}}});
    ASSERT_TRUE(server.ok());
    Answer answer;
    // The retry address has a scheme that cannot be requested, so one test covers a failure in the
    // response and one at the start of a request.
    helper.Send(server.base() + "broken", answer.Callback(), [] { return std::string("ftp://nowhere/"); });
    ASSERT_TRUE(WaitForResponse());
    // One very short frame is enough to log the failure and stays far from the 15-second retry.
    Frames(1, 0.001);
    EXPECT_TRUE(log.Contains("when response"));
    EXPECT_TRUE(log.Contains("Exception raised!"));
    EXPECT_TRUE(log.Contains("Message:HTTP status 500"));
    EXPECT_TRUE(log.Contains("Status:ProtocolError"));

    // A request that cannot start leaves the helper in flight for the next retry.
    Frames(60, 0.25);
    EXPECT_TRUE(log.Contains("when request"));
    EXPECT_TRUE(log.Contains("Source :WebRequest"));
    EXPECT_TRUE(log.Contains("Message :unsupported address scheme: ftp"));
    EXPECT_FALSE(helper.isFinish);
    // Neither failure reaches the callback; the helper goes on trying instead.
    EXPECT_EQ(answer.calls, 0);
}

// The helper must count as finished before it calls back. Otherwise the Send inside the callback
// would be refused like any second request in flight, and second would receive false with an empty
// text.
TEST_F(NetWorkHelperTest, CallbackMayStartTheNextRequest) {
    test::DevServerProcess server(json{{"routes", {{"/one", {{"body", "1"}}}, {"/two", {{"body", "2"}}}}}});
    ASSERT_TRUE(server.ok());
    Answer second;
    std::string firstText;
    helper.Send(server.base() + "one", [&](bool ok, const std::string& text) {
        firstText = text;
        helper.Send(server.base() + "two", second.Callback());
    });
    ASSERT_TRUE(PumpUntil([&] { return second.calls > 0; }));
    EXPECT_EQ(firstText, "1");
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.text, "2");
}

class HttpTempTest : public test::EngineTest {
protected:
    void TearDown() override {
        // Clears the posts and replies that HttpTemp keeps outside any object, so a late one
        // cannot turn up in the next test.
        ShellContext::Reset();
        EngineTest::TearDown();
    }
    // Frames until the next outcome is handed over; it arrives at the start of a frame.
    std::optional<HttpTemp::LoginReply> WaitForLoginReply() {
        // Taking a reply removes it, so the condition stores it here as it checks. It also stops
        // once no post is pending, which ends the wait with an empty result if no reply comes.
        std::optional<HttpTemp::LoginReply> reply;
        (void)FramesUntil([&] { return (reply = HttpTemp::TakeLoginReply()) || !HttpTemp::HasPendingPosts(); });
        return reply;
    }
};

// The account on the server's list is answered with "0", the unlisted uid 7 with "3001". Both are
// successful requests as far as HttpTemp is concerned; the verdict is in the text.
TEST_F(HttpTempTest, LoginVerificationReplyBecomesThePendingResult) {
    test::DevServerProcess server(json{{"login", {{"accounts", {"1001"}}}}});
    ASSERT_TRUE(server.ok());
    HttpTemp::PostSend(server.base() + "LoginServer/Login", R"({"uid":"1001","access_token":"tok"})");
    auto first = WaitForLoginReply();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->ok);
    EXPECT_EQ(first->text, "0");
    HttpTemp::PostSend(server.base() + "LoginServer/Login", R"({"uid":"7"})");
    auto second = WaitForLoginReply();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "3001");
    // Each reply can be taken once.
    EXPECT_FALSE(HttpTemp::TakeLoginReply());
    EXPECT_FALSE(HttpTemp::HasPendingPosts());
}

TEST_F(HttpTempTest, ReplyIsHandedOverAtTheStartOfTheNextFrame) {
    test::DevServerProcess server(json{{"login", {{"accounts", {"1001"}}}}});
    ASSERT_TRUE(server.ok());
    HttpTemp::PostSend(server.base() + "LoginServer/Login", R"({"uid":"1001"})");
    // The post has ended on the loader's thread, but nothing reaches the main thread without a frame.
    ASSERT_TRUE(test::WaitForIdleWorkers());
    // The post is complete, yet there is nothing to take until a frame has run.
    EXPECT_FALSE(HttpTemp::TakeLoginReply());
    Frames(1);
    auto reply = HttpTemp::TakeLoginReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, "0");
}

TEST_F(HttpTempTest, FailedPostIsLoggedAndReportedOnce) {
    struct Case {
        const char* name;
        std::string url;
        const char* logged;
    };
    test::DevServerProcess server(json{{"routes", {{"/LoginServer/Broken", {{"status", 500}}}}}});
    ASSERT_TRUE(server.ok());
    // One case fails to connect, one gets an HTTP error and one is refused for its scheme.
    const Case cases[] = {
        {"nobody listens", "http://127.0.0.1:1/LoginServer/Login", "Status:ConnectFailure"},
        {"server error", server.base() + "LoginServer/Broken", "Status:ProtocolError"},
        // A configured address never reads a local file.
        {"not a web address", "file:///etc/hostname", "Source :WebRequest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case, so the count of one covers this case only.
        LogCapture log;
        HttpTemp::PostSend(c.url, "{}");
        auto reply = WaitForLoginReply();
        ASSERT_TRUE(reply);
        // A failed post still produces a reply, with ok false and no text, so a caller waiting for
        // an outcome is not left hanging.
        EXPECT_FALSE(reply->ok);
        EXPECT_TRUE(reply->text.empty());
        EXPECT_FALSE(HttpTemp::HasPendingPosts());
        EXPECT_EQ(log.Count(c.logged), 1u);
    }
}

TEST_F(HttpTempTest, TheContextResetForgetsPostsInFlight) {
    // The delay makes sure the post is still running when the context is reset.
    test::DevServerProcess server(json{{"routes", {{"/LoginServer/Login", {{"delay_ms", 300}}}}}});
    ASSERT_TRUE(server.ok());
    HttpTemp::PostSend(server.base() + "LoginServer/Login", "{}");
    ShellContext::Reset();
    EXPECT_FALSE(HttpTemp::HasPendingPosts());
    // Lets the post run to its end and then gives it two frames in which to deliver. Only after
    // that does the missing reply show that it was forgotten.
    ASSERT_TRUE(test::WaitForIdleWorkers());
    Frames(2);
    EXPECT_FALSE(HttpTemp::TakeLoginReply());
}

TEST_F(HttpTempTest, SendFightBlocksAndReturnsTheBody) {
    // The body's first four bytes, 01 00 00 00, are read as a low-byte-first integer 1, and the
    // remaining two are the text. The length 6 is given because the literal contains zero bytes.
    test::DevServerProcess server(json{{"hang_ms", 5000},
                                       {"routes", {{"/fight", {{"body", std::string("\x01\x00\x00\x00xy", 6)}}},
                                                   {"/silent", {{"no_answer", true}}},
                                                   {"/gone", {{"status", 404}}}}}});
    ASSERT_TRUE(server.ok());
    std::string error;
    auto buffer = HttpTemp::SendFight(server.base() + "fight", error);
    ASSERT_TRUE(buffer) << error;
    EXPECT_EQ(buffer->ReadInt(), 1);
    EXPECT_EQ(buffer->ReadAllBuffer(), "xy");

    // An HTTP error gives an empty result, with the reason written to error.
    EXPECT_FALSE(HttpTemp::SendFight(server.base() + "gone", error));
    EXPECT_NE(error.find("ProtocolError"), std::string::npos) << error;

    // Set only now, so the two fetches above run under the normal limit. The silent route sends no
    // answer, so this call can end only by running out of time.
    NetWorkConfig::timeOut = 300;
    EXPECT_FALSE(HttpTemp::SendFight(server.base() + "silent", error));
    EXPECT_NE(error.find("Timeout"), std::string::npos) << error;
}

}  // namespace
}  // namespace quendra
