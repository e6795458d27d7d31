// The engine's web loader: file://, jar:file:// (ZIP and folder) and http:// fetches, streaming,
// aborts, the reply-size limit, the upload-finished hook and awaiting from a routine.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devserver/devserver_process.h"
#include "engine/core/component.h"
#include "engine/core/zip_writer.h"
#include "engine/net/web_request.h"
#include "engine/net/web_session.h"
#include "support/engine_fixture.h"

namespace quendra {

// Failures name the status, not its bytes.
inline void PrintTo(WebStatus status, std::ostream* os) { *os << WebStatusName(status); }

namespace {

using namespace std::chrono_literals;

// EXPECT does not leave the function, so after 20 s without a result the request is still returned
// and the caller's own checks run on it; the failure message carries the address.
std::shared_ptr<WebRequest> Wait(std::shared_ptr<WebRequest> r) {
    EXPECT_TRUE(r->WaitBlocking(20s)) << r->url();
    return r;
}

class WebRequestTest : public test::EngineTest {
protected:
    test::TempDir dir;
};

TEST_F(WebRequestTest, LocalSources) {
    test::WriteFile(dir / "plain.txt", "plain bytes");
    test::WriteFile(dir / "pkg/assets/list.txt", "folder entry");
    {
        auto zip = ZipWriter::Create(dir / "app.apk");
        ASSERT_TRUE(zip);
        ASSERT_TRUE(zip->Add("assets/list.txt", "zipped entry"));
        ASSERT_TRUE(zip->Close());
    }
    // This file exists next to pkg, so the case "!/../secret.txt" fails because leaving the folder
    // is refused, not because nothing is there.
    test::WriteFile(dir / "secret.txt", "outside");
    test::WriteFile(dir / "empty.txt", "");

    struct Case {
        const char* name;
        std::string url;
        WebStatus status;
        std::string text;
    };
    // The / binds tighter than the +, so the path is joined first and the scheme put in front of
    // it. In a jar address "!/" parts the archive or folder from the entry inside it.
    const Case cases[] = {
        {"plain file", "file://" + dir / "plain.txt", WebStatus::Success, "plain bytes"},
        {"empty file", "file://" + dir / "empty.txt", WebStatus::Success, ""},
        {"missing file", "file://" + dir / "absent.txt", WebStatus::FileError, ""},
        {"a folder is not a file", "file://" + dir.str(), WebStatus::FileError, ""},
        {"zip entry", "jar:file://" + dir / "app.apk" + "!/assets/list.txt", WebStatus::Success, "zipped entry"},
        {"missing zip entry", "jar:file://" + dir / "app.apk" + "!/assets/none.txt", WebStatus::FileError, ""},
        {"folder entry", "jar:file://" + dir / "pkg" + "!/assets/list.txt", WebStatus::Success, "folder entry"},
        {"folder entry leaving the folder", "jar:file://" + dir / "pkg" + "!/../secret.txt", WebStatus::FileError, ""},
        {"jar without separator", "jar:file://" + dir / "app.apk", WebStatus::FileError, ""},
        {"not a zip", "jar:file://" + dir / "plain.txt" + "!/x", WebStatus::FileError, ""},
        {"unknown scheme", "ftp://example.invalid/x", WebStatus::UnsupportedScheme, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Wait(WebRequest::Get(c.url));
        EXPECT_EQ(r->status(), c.status) << r->error();
        EXPECT_EQ(r->text(), c.text);
        EXPECT_EQ(r->ok(), c.status == WebStatus::Success);
        EXPECT_EQ(r->error().empty(), c.status == WebStatus::Success);
    }
}

TEST_F(WebRequestTest, ReplacedZipIsReadAfresh) {
    // The package reader is cached between requests; a rewritten archive must not be served stale.
    for (const char* text : {"first", "second, longer"}) {
        // Both rounds write the same path, and the first round's request is over before the second
        // archive is written. By then a reader for the old archive may be cached, and returning
        // "first" again would fail the second round.
        auto zip = ZipWriter::Create(dir / "app.apk");
        ASSERT_TRUE(zip->Add("a.txt", text));
        ASSERT_TRUE(zip->Close());
        auto r = Wait(WebRequest::Get("jar:file://" + dir / "app.apk" + "!/a.txt"));
        EXPECT_EQ(r->text(), text);
    }
}

TEST_F(WebRequestTest, StreamSinkSeesPiecesOfItsSizeAndThenDone) {
    std::string body(5000, 'x');
    test::WriteFile(dir / "big.bin", body);
    struct Seen {
        long status = 0;
        std::int64_t length = 0;
        std::vector<size_t> pieces;
        int done = 0;
    };
    auto seen = std::make_shared<Seen>();
    WebStreamSink sink;
    sink.onResponse = [seen](long s, std::int64_t len) {
        seen->status = s;
        seen->length = len;
        return true;
    };
    sink.onData = [seen](std::string_view b) {
        seen->pieces.push_back(b.size());
        return true;
    };
    sink.onDone = [seen](WebStatus, long, const std::string&) { ++seen->done; };
    WebRequestOptions o;
    o.receiveBufferSize = 1024;
    auto r = Wait(WebRequest::Stream("file://" + dir / "big.bin", o, sink));
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->text(), "");  // streamed, not collected
    EXPECT_EQ(seen->status, 200);
    EXPECT_EQ(seen->length, 5000);
    // 5000 bytes in pieces of 1024: four full ones make 4096, and the last brings the remaining
    // 904.
    EXPECT_EQ(seen->pieces, (std::vector<size_t>{1024, 1024, 1024, 1024, 904}));
    EXPECT_EQ(seen->done, 1);
    EXPECT_EQ(r->bytesReceived(), 5000);
}

TEST_F(WebRequestTest, RefusingSinkCancels) {
    test::WriteFile(dir / "a.txt", "abc");
    WebStreamSink sink;
    // Returning false from the response hook turns the request down before its body; the file
    // itself can be read, so the outcome is a cancel and not a file error.
    sink.onResponse = [](long, std::int64_t) { return false; };
    auto r = Wait(WebRequest::Stream("file://" + dir / "a.txt", {}, sink));
    EXPECT_EQ(r->status(), WebStatus::RequestCanceled);
}

// An address from configuration must not become a local file read.
TEST_F(WebRequestTest, WebOnlyNeverReadsLocalFiles) {
    test::WriteFile(dir / "plain.txt", "plain bytes");
    test::WriteFile(dir / "pkg/a.txt", "folder entry");
    WebRequestOptions o;
    o.webOnly = true;
    struct Case {
        std::string url;
        WebStatus status;  // what the HTTP library makes of the address
    };
    const Case cases[] = {
        {"file://" + dir / "plain.txt", WebStatus::UnsupportedScheme},
        {"jar:file://" + dir / "pkg" + "!/a.txt", WebStatus::SetupFailure},
    };
    for (const auto& [url, status] : cases) {
        SCOPED_TRACE(url);
        auto r = Wait(WebRequest::Get(url, o));
        EXPECT_EQ(r->status(), status) << r->error();
        EXPECT_EQ(r->text(), "");
        // Both sources exist and would load without webOnly, so the empty text and the zero count
        // show that no local read took place.
        EXPECT_EQ(r->bytesReceived(), 0);
    }
}

// Over the limit the request fails as a whole: nothing of the body is kept, streamed or not.
TEST_F(WebRequestTest, ReplySizeLimitOnLocalSources) {
    const std::string body(5000, 'x');
    test::WriteFile(dir / "big.bin", body);
    struct Case {
        const char* name;
        std::size_t limit;
        bool stream;
        WebStatus status;
    };
    // A limit of 0 means none, and a reply of exactly the limit passes. With pieces of 1024 the
    // total goes past 10 in the first piece, past 3000 in the third (3072) and past 4999 in the
    // fifth (5000).
    const Case cases[] = {
        {"no limit", 0, false, WebStatus::Success},
        {"exactly the limit", 5000, false, WebStatus::Success},
        {"one byte over", 4999, false, WebStatus::MessageLengthLimitExceeded},
        {"over within the first read", 10, false, WebStatus::MessageLengthLimitExceeded},
        {"streamed, over", 3000, true, WebStatus::MessageLengthLimitExceeded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequestOptions o;
        o.receiveBufferSize = 1024;
        o.maxReplyBytes = c.limit;
        auto streamed = std::make_shared<std::size_t>(0);
        auto done = std::make_shared<WebStatus>(WebStatus::Pending);
        WebStreamSink sink;
        // Without a data hook the request collects the body for text(), so the other cases leave
        // the sink empty.
        if (c.stream) {
            sink.onData = [streamed](std::string_view b) {
                *streamed += b.size();
                return true;
            };
            sink.onDone = [done](WebStatus s, long, const std::string&) { *done = s; };
        }
        auto r = Wait(WebRequest::Stream("file://" + dir / "big.bin", o, sink));
        EXPECT_EQ(r->status(), c.status) << r->error();
        if (c.status == WebStatus::Success) {
            EXPECT_EQ(r->text(), body);
            continue;
        }
        EXPECT_EQ(r->text(), "");
        EXPECT_EQ(r->error(), "reply longer than " + std::to_string(c.limit) + " bytes");
        EXPECT_LE(r->bytesReceived(), static_cast<std::int64_t>(c.limit));
        if (c.stream) {
            EXPECT_EQ(*done, WebStatus::MessageLengthLimitExceeded);  // the sink hears the same outcome
            EXPECT_LE(*streamed, c.limit);
        }
    }
}

class WebRequestHttpTest : public WebRequestTest {
protected:
    void SetUp() override {
        WebRequestTest::SetUp();
        test::WriteFile(dir / "tree/files.txt", "a|0123");
        // /drip would need 200 s for its 4000 bytes at 20 a second, long enough for a low-speed
        // limit to strike first; /short-drip needs 1.5 s for 30. /silent takes a request without
        // answering, and /thinking waits 300 ms before its reply.
        server = std::make_unique<test::DevServerProcess>(nlohmann::json{
            {"hang_ms", 5000},
            {"trees", {{"update", dir / "tree"}}},
            {"login", {{"accounts", {"1001"}}}},
            {"routes",
             {{"/silent", {{"no_answer", true}}},
              {"/drip", {{"body", std::string(4000, 'd')}, {"drip_bytes_per_second", 20}}},
              {"/short-drip", {{"body", std::string(30, 'd')}, {"drip_bytes_per_second", 20}}},
              {"/thinking", {{"body", "thought"}, {"delay_ms", 300}}},
              {"/missing", {{"status", 404}, {"body", "gone"}}}}}});
        ASSERT_TRUE(server->ok());
    }
    // Started in SetUp, after the tree it serves has been written. As a member of the derived
    // class it is destroyed before dir, so the files outlive the server.
    std::unique_ptr<test::DevServerProcess> server;
};

TEST_F(WebRequestHttpTest, GetPostAndStatus) {
    auto get = Wait(WebRequest::Get(server->base() + "update/files.txt"));
    EXPECT_TRUE(get->ok()) << get->error();
    EXPECT_EQ(get->responseCode(), 200);
    EXPECT_EQ(get->text(), "a|0123");
    EXPECT_EQ(get->contentLength(), 6);
    EXPECT_FLOAT_EQ(get->progress(), 1.0f);

    auto post = Wait(WebRequest::Post(server->base() + "LoginServer/Login", R"({"uid":"1001"})",
                                      "application/x-www-form-urlencoded"));
    EXPECT_TRUE(post->ok());
    EXPECT_EQ(post->text(), "0");

    auto missing = Wait(WebRequest::Get(server->base() + "missing"));
    EXPECT_EQ(missing->status(), WebStatus::ProtocolError);
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_EQ(missing->text(), "gone");  // kept for diagnostics

    auto refused = Wait(WebRequest::Get("http://127.0.0.1:1/"));
    EXPECT_EQ(refused->status(), WebStatus::ConnectFailure);
}

TEST_F(WebRequestHttpTest, AbortAndTimeOuts) {
    auto aborted = WebRequest::Get(server->base() + "silent");
    // Waits until the request has reached the server, so that the abort meets a transfer under way
    // and not one that has yet to start.
    ASSERT_TRUE(server->WaitForRequests(1));
    EXPECT_FALSE(aborted->isDone());
    aborted->Abort();
    Wait(aborted);
    EXPECT_EQ(aborted->status(), WebStatus::RequestCanceled);

    WebRequestOptions idle;
    idle.idleTimeoutSeconds = 0.3;
    auto stalled = Wait(WebRequest::Get(server->base() + "silent", idle));
    EXPECT_EQ(stalled->status(), WebStatus::Timeout);

    WebRequestOptions whole;
    whole.timeoutMs = 300;
    auto slow = Wait(WebRequest::Get(server->base() + "silent", whole));
    EXPECT_EQ(slow->status(), WebStatus::Timeout);
}

TEST_F(WebRequestHttpTest, ReplySizeLimit) {
    struct Case {
        const char* name;
        std::string route;
        std::size_t limit;
        WebStatus status;
        std::string text;
    };
    // The file is six bytes: a limit of 6 lets it through, 5 does not. For the 404 the four bytes
    // of "gone" exceed 2, and the size limit then decides the status in place of ProtocolError.
    const Case cases[] = {
        {"within", "update/files.txt", 6, WebStatus::Success, "a|0123"},
        {"over", "update/files.txt", 5, WebStatus::MessageLengthLimitExceeded, ""},
        // An error status does not keep a body past the limit either.
        {"over, error status", "missing", 2, WebStatus::MessageLengthLimitExceeded, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequestOptions o;
        o.maxReplyBytes = c.limit;
        auto r = Wait(WebRequest::Get(server->base() + c.route, o));
        EXPECT_EQ(r->status(), c.status) << r->error();
        EXPECT_EQ(r->text(), c.text);
    }
}

// The upload hook fires once the body is out and before the reply; a GET has nothing to send.
TEST_F(WebRequestHttpTest, UploadFinishedComesBeforeTheReply) {
    struct Case {
        const char* name;
        std::string method;
        std::string body;
        std::vector<std::string> events;
    };
    // 300000 bytes rarely go out in one write, so the first case covers an upload in several
    // steps. The route's delay of 300 ms keeps the reply clearly apart from the upload.
    const Case cases[] = {
        {"post", "POST", std::string(300000, 'p'), {"sent", "data", "done"}},
        {"small post", "POST", "x", {"sent", "data", "done"}},
        {"get", "GET", "", {"data", "done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto events = std::make_shared<std::vector<std::string>>();
        WebStreamSink sink;
        sink.onSent = [events] { events->push_back("sent"); };
        sink.onData = [events](std::string_view) {
            // How many pieces a body comes in depends on the network, so a run of them is noted as
            // one "data"; the order of events is what counts.
            if (events->empty() || events->back() != "data") events->push_back("data");
            return true;
        };
        sink.onDone = [events](WebStatus, long, const std::string&) { events->push_back("done"); };
        WebRequestOptions o;
        o.method = c.method;
        o.body = c.body;
        o.contentType = "application/octet-stream";
        auto r = Wait(WebRequest::Stream(server->base() + "thinking", o, sink));
        EXPECT_TRUE(r->ok()) << r->error();
        EXPECT_EQ(*events, c.events);
        EXPECT_EQ(r->bodySent(), c.method == "POST");
    }
}

// A peer that keeps sending a few bytes never trips the idle time-out; the low-speed limit ends it.
TEST_F(WebRequestHttpTest, DrippedBodyFailsTheLowSpeedLimit) {
    struct Case {
        const char* name;
        double ownRate;      // the request's own limit; -1: the process default
        double defaultRate;  // the process default
        WebStatus expected;
    };
    // The server sends 20 bytes a second: 1024 is above that and ends the request, 5 is below and
    // lets it through. The idle time-out of 5 s stays out of it, since bytes keep coming.
    const Case cases[] = {
        {"own limit", 1024, 0, WebStatus::Timeout},
        {"process default", -1, 1024, WebStatus::Timeout},
        {"limit under the rate", 5, 0, WebStatus::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequest::SetDefaultLowSpeedLimit(c.defaultRate, 0.5);
        WebRequestOptions o;
        o.idleTimeoutSeconds = 5;
        o.lowSpeedBytesPerSecond = c.ownRate;
        // The window is set just together with an own rate. With -1 it is left alone, and the
        // process-wide pair set above applies.
        if (c.ownRate >= 0) o.lowSpeedSeconds = 0.5;
        // A slow peer above the limit gets through: a short body keeps that case quick.
        const std::string route = c.expected == WebStatus::Success ? "short-drip" : "drip";
        auto r = Wait(WebRequest::Get(server->base() + route, o));
        EXPECT_EQ(r->status(), c.expected) << r->error();
        if (c.expected == WebStatus::Success) {
            // 30 bytes at 20 a second take 1.5 s, three windows of 0.5 s, so the limit had time to
            // strike and did not.
            EXPECT_EQ(r->text(), std::string(30, 'd'));
        } else {
            // An idle time-out would also end as Timeout; the wording of the error tells that the
            // low-speed limit was the cause.
            EXPECT_NE(r->error().find("bytes per second"), std::string::npos);
        }
    }
    // The default holds for the whole process and would reach later tests. The loop uses EXPECT
    // and no ASSERT, so failed checks do not skip this line.
    WebRequest::SetDefaultLowSpeedLimit(0, 0);
}

// Runs a fetch from a routine and notes what came back and in which frame. doneFrame is -1 until
// the routine has resumed.
struct Fetcher : Component {
    QUENDRA_COMPONENT(Fetcher)
public:
    std::string url;
    std::string got;
    int64_t doneFrame = -1;
    Routine Fetch() {
        auto r = WebRequest::Get(url);
        // Suspends the routine until the request is done; frames go on meanwhile, which is how the
        // test can wait with FramesUntil.
        co_await r;
        got = r->text();
        // Set last, because the test takes a doneFrame of 0 or more as the sign that got is filled
        // in.
        doneFrame = Time::frameCount();
    }
};

TEST_F(WebRequestHttpTest, AwaitedFromARoutine) {
    auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    f->url = server->base() + "update/files.txt";
    f->StartCoroutine(f->Fetch());
    EXPECT_TRUE(FramesUntil([&] { return f->doneFrame >= 0; }));
    EXPECT_EQ(f->got, "a|0123");
    EXPECT_GT(f->doneFrame, 0);
}

// A session runs each transfer on the calling thread, hooks included, with the loader's outcomes.
TEST_F(WebRequestHttpTest, SessionRunsTransfersOnTheCallingThread) {
    test::WriteFile(dir / "local.txt", "local bytes");
    struct Case {
        const char* name;
        std::string url;
        WebRequestOptions options;
        WebStatus status;
        std::string body;
        bool hooksHere;  // http(s): the hooks run on the caller's thread
    };
    WebRequestOptions idle;
    idle.idleTimeoutSeconds = 0.3;
    WebRequestOptions limited;
    limited.maxReplyBytes = 3;
    const Case cases[] = {
        {"tree file", server->base() + "update/files.txt", {}, WebStatus::Success, "a|0123", true},
        {"again, on the same session", server->base() + "update/files.txt", {}, WebStatus::Success, "a|0123", true},
        {"status 404", server->base() + "missing", {}, WebStatus::ProtocolError, "gone", true},
        {"late answer", server->base() + "thinking", {}, WebStatus::Success, "thought", true},
        {"silent server, idle limit", server->base() + "silent", idle, WebStatus::Timeout, "", true},
        {"reply over its limit", server->base() + "update/files.txt", limited, WebStatus::MessageLengthLimitExceeded, "",
         true},
        {"refused connection", "http://127.0.0.1:1/", {}, WebStatus::ConnectFailure, "", true},
        {"local file, through the loader", "file://" + dir / "local.txt", {}, WebStatus::Success, "local bytes", false},
    };
    // One session runs the cases in turn, so a case also shows that the session still works after
    // the outcome before it, such as the 404 or the time-out.
    WebSession session;
    const auto here = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        // Plain locals captured by reference are enough here, as Run does not return before the
        // request is done and its hooks have run.
        bool elsewhere = false;
        int done = 0;
        WebStreamSink sink;
        sink.onData = [&](std::string_view bytes) {
            elsewhere |= std::this_thread::get_id() != here;
            body.append(bytes);
            return true;
        };
        sink.onDone = [&](WebStatus, long, const std::string&) {
            elsewhere |= std::this_thread::get_id() != here;
            ++done;
        };
        auto r = session.Run(c.url, c.options, std::move(sink));
        ASSERT_TRUE(r->isDone()) << "Run returns once the request is done";
        EXPECT_EQ(r->status(), c.status) << r->error();
        EXPECT_EQ(done, 1);
        // Whether the sink is given the body of an error status is left open here, so the 404 case
        // compares status and thread but not the body.
        if (c.status != WebStatus::ProtocolError) {
            EXPECT_EQ(body, c.body);
        }
        // Compared both ways: the web cases must keep the hooks on this thread, and the local
        // file, which goes through the loader, must run at least one elsewhere.
        EXPECT_EQ(elsewhere, !c.hooksHere);
    }
}

TEST_F(WebRequestHttpTest, ClosingASessionEndsItsRunAndEveryLaterOne) {
    WebSession session;
    std::shared_ptr<WebRequest> hung;
    // Run blocks its caller, so the hung transfer needs a thread of its own while this one closes
    // the session.
    std::thread runner([&] { hung = session.Run(server->base() + "silent", {}, {}); });
    ASSERT_TRUE(server->WaitForRequests(1));
    session.Close();
    runner.join();
    // hung is written by the other thread, so it is read after the join.
    EXPECT_EQ(hung->status(), WebStatus::RequestCanceled);
    // The server would answer this address, so the cancel comes from the closed session alone.
    auto later = session.Run(server->base() + "update/files.txt", {}, {});
    EXPECT_EQ(later->status(), WebStatus::RequestCanceled);
    EXPECT_EQ(test::WaitForIdleWorkers(), true) << "no request of a closed session stays in flight";
}

}  // namespace
}  // namespace quendra
