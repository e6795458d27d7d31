// quendra-devserver as a subprocess: start-up answers, login verification, update trees, fault
// injection and configuration errors.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "devserver/devserver_process.h"
#include "engine/assets/asset_bundle.h"
#include "engine/net/web_request.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Each test starts the server as a child process from a JSON configuration, sends it requests over
// loopback and compares the answers with what the configuration asked for. `ok()` comes first,
// because the address and every later step depend on a successful start; `base()` ends in a slash,
// so paths are appended without one. Fetch and Login block until the request finishes, and running
// past 20 s is a non-fatal failure, so the request is still returned for further checks. Temp
// folders are declared before the server that reads them and so outlive it. Most tests walk a
// table of cases against one process, while the refused configurations need a process each.
std::shared_ptr<WebRequest> Fetch(const std::string& url, WebRequestOptions o = {}) {
    auto r = WebRequest::Get(url, o);
    EXPECT_TRUE(r->WaitBlocking(20s)) << url;
    return r;
}

// The content type says form data whatever the body holds; the login cases send JSON under it, and
// the server is expected to read the body itself.
std::shared_ptr<WebRequest> Login(const std::string& base, const std::string& body) {
    auto r = WebRequest::Post(base + "LoginServer/Login", body, "application/x-www-form-urlencoded");
    EXPECT_TRUE(r->WaitBlocking(20s));
    return r;
}

TEST(DevServerTest, StartUpAnswersPointAtItself) {
    // The server replaces "{base}" with its own address, and the list comes back as one
    // comma-joined string. The second address is there to show that an entry without the
    // placeholder passes through unchanged.
    test::DevServerProcess server(json{
        {"login_server", {{"web_urls", {"{base}", "http://127.0.0.2:1/"}}, {"server", 7}, {"isExamine", 1}, {"everyParam", "p9"}}},
        {"hotfix", {{"android_version", "1.3.0"}, {"android_isForce", 1}, {"notice", "hi"}}}});
    ASSERT_TRUE(server.ok());
    // `rfind` with position 0 can only match at the very start, so comparing with 0 is a
    // starts-with check.
    EXPECT_EQ(server.base().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(server.base().back(), '/');

    auto list = Fetch(server.base() + "LoginServer/GetLoginServer/?Version=36&OSType=Android&CIType=1");
    ASSERT_TRUE(list->ok());
    auto ci = json::parse(list->text());
    EXPECT_EQ(ci["url"], server.base() + ",http://127.0.0.2:1/");
    EXPECT_EQ(ci["server"], 7);
    EXPECT_EQ(ci["isExamine"], 1);
    EXPECT_EQ(ci["everyParam"], "p9");

    auto hot = Fetch(server.base() + "LoginServer/GetHotfixURL?channelId=&platformId=1");
    ASSERT_TRUE(hot->ok());
    auto should = json::parse(hot->text());
    // Nothing in the configuration sets this value: the server derives it from its own address,
    // pointing the client at the "update" tree.
    EXPECT_EQ(should["android_url"], server.base() + "update/");
    EXPECT_EQ(should["android_version"], "1.3.0");
    EXPECT_EQ(should["android_isForce"], 1);
    EXPECT_EQ(should["notice"], "hi");

    // Requests are printed in order, with their queries.
    ASSERT_TRUE(server.WaitForRequests(2));
    // Copied only after the wait, since the lines come from another process and may trail the
    // answers. The slash that ends the base address is the one that opens each printed path.
    auto seen = server.Requests();
    EXPECT_EQ(seen[0], "GET /LoginServer/GetLoginServer/?Version=36&OSType=Android&CIType=1");
    EXPECT_EQ(seen[1], "GET /LoginServer/GetHotfixURL?channelId=&platformId=1");
}

TEST(DevServerTest, LoginAnswersZeroOnlyForConfiguredAccounts) {
    // An account has two forms: a bare uid accepts any token, while an object demands that its own
    // token matches. `error_code` is the answer for everything else.
    test::DevServerProcess server(json{
        {"login", {{"accounts", {"1001", {{"uid", "2002"}, {"access_token", "tok"}}}}, {"error_code", 3001}}}});
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* name;
        std::string body;
        std::string answer;
    };
    // Uid 1001 is listed bare, so token "x" passes; uid 2002 is tied to "tok", so "bad" gets 3001.
    // A body that cannot be parsed gets the same code as an unknown account.
    const Case cases[] = {
        {"any token", R"({"uid":"1001","access_token":"x"})", "0"},
        {"right token", R"({"uid":"2002","access_token":"tok"})", "0"},
        {"wrong token", R"({"uid":"2002","access_token":"bad"})", "3001"},
        {"unknown account", R"({"uid":"9"})", "3001"},
        {"not JSON", "uid=1001", "3001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Login(server.base(), c.body);
        // A refused login is still a successful HTTP request; the verdict travels only in the
        // body.
        EXPECT_TRUE(r->ok());
        EXPECT_EQ(r->text(), c.answer);
    }
}

TEST(DevServerTest, TreesServeFilesAndNothingOutside) {
    test::TempDir dir;
    test::WriteFile(dir / "tree/version.txt", "37");
    test::WriteFile(dir / "tree/Lua/a b.txt", "spaced");
    // This file really exists beside the tree, and both climbing paths below lead to it. Their 404
    // therefore shows a refusal and not merely an absent file.
    test::WriteFile(dir / "secret.txt", "outside");
    // The tree's key is the first path segment: "update/version.txt" is read from
    // tree/version.txt.
    test::DevServerProcess server(json{{"trees", {{"update", dir / "tree"}}}});
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* name;
        std::string path;
        long code;
        std::string body;
    };
    // The query plays no part in finding the file. In the path, %2F decodes to a slash and + to a
    // blank, so "Lua%2Fa+b.txt" reaches "Lua/a b.txt".
    const Case cases[] = {
        {"plain", "update/version.txt?v=20240101010101", 200, "37"},
        {"escaped whole, blank as +", "update/Lua%2Fa+b.txt", 200, "spaced"},
        {"escaped blank", "update/Lua/a%20b.txt", 200, "spaced"},
        {"missing", "update/none.txt", 404, "not found"},
        {"unknown tree", "other/version.txt", 404, "not found"},
        {"climbing out", "update/..%2Fsecret.txt", 404, "not found"},
        {"climbing out plainly", "update/Lua/../../secret.txt", 404, "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Fetch(server.base() + c.path);
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->text(), c.body);
    }
}

TEST(DevServerTest, WwwServesPicturesAsTheyAreAndBundlesBuilt) {
    test::TempDir dir;
    test::WriteFile(dir / "www/hero.png", "picture bytes");
    test::WriteFile(dir / "www/remote/Panel.json", json{{"name", "Panel"}}.dump());
    // This file makes the folder a bundle source: it lists the assets, and the folder's own path
    // then answers with the built bundle.
    test::WriteFile(dir / "www/remote/bundle.src.json", json{{"assets", {"Panel.json"}}}.dump());
    test::DevServerProcess server(json{{"www", dir / "www"}});
    ASSERT_TRUE(server.ok());
    auto picture = Fetch(server.base() + "www/hero.png?v=2");
    EXPECT_EQ(picture->responseCode(), 200);
    EXPECT_EQ(picture->text(), "picture bytes");
    auto bundle = Fetch(server.base() + "www/remote");
    ASSERT_EQ(bundle->responseCode(), 200);
    std::string error;
    // Loading the answer with the engine's own reader proves that it is a real bundle; comparing
    // bytes would tie the test to the build's exact output.
    auto opened = AssetBundle::LoadFromMemory(bundle->text(), "remote", &error);
    ASSERT_TRUE(opened) << error;
    EXPECT_TRUE(opened->Contains("Panel"));
    opened->Unload(true);
    EXPECT_EQ(Fetch(server.base() + "www/remote/Panel.json")->responseCode(), 404) << "sources are not served";
    // Three fetches were made above: the picture, the bundle and the refused source.
    ASSERT_TRUE(server.WaitForRequests(3));
    EXPECT_EQ(server.Requests().front(), "GET /www/hero.png?v=2");

    // The listed asset is never written, so the bundle cannot be built and the start must fail.
    test::WriteFile(dir / "bad/remote/bundle.src.json", json{{"assets", {"Missing.json"}}}.dump());
    test::DevServerProcess refused(json{{"www", dir / "bad"}});
    EXPECT_FALSE(refused.ok()) << "a source that does not build stops the server";
}

TEST(DevServerTest, FaultsPerRoute) {
    test::TempDir dir;
    test::WriteFile(dir / "tree/big.bin", std::string(3000, 'b'));
    // The explicit length 13 is needed because the bytes include a zero: without it the string
    // would end after the first four. The blank also ends the \x80 escape, which would otherwise
    // swallow the "b".
    const std::string binary("PK\x03\x04\0\xff\x80 bytes", 13);
    test::WriteFile(dir / "binary.zip", binary);
    test::DevServerProcess server(json{
        {"hang_ms", 5000},
        {"trees", {{"update", dir / "tree"}}},
        {"routes",
         {{"/delay", {{"body", "late"}, {"delay_ms", 200}}},
          {"/status", {{"status", 503}, {"body", "busy"}}},
          {"/truncate", {{"body", "0123456789"}, {"truncate", 4}}},
          {"/long-length", {{"body", "0123456789"}, {"content_length", 20}}},
          {"/short-length", {{"body", "0123456789"}, {"content_length", 5}}},
          {"/no-length", {{"body", "0123456789"}, {"no_content_length", true}}},
          {"/stall", {{"body", "0123456789"}, {"stall_after", 3}}},
          {"/silent", {{"no_answer", true}}},
          {"/empty", {{"body", ""}}},
          {"/update/hostile.zip", {{"body_file", dir / "binary.zip"}}},
          {"/update/*", {{"no_content_length", true}}}}}});
    ASSERT_TRUE(server.ok());
    struct Case {
        const char* name;
        std::string path;
        WebStatus status;
        std::string body;
        // The length the client reports from the header, -1 when none arrived. It is independent
        // of how many bytes were received.
        std::int64_t declared;
    };
    // Truncation sends 4 of 10 declared bytes, so the client sees a broken transfer; a declared 20
    // over 10 real bytes fails the same way. With 5 declared the client stops at "01234" and calls
    // it a success.
    const Case cases[] = {
        {"delay still answers", "delay", WebStatus::Success, "late", 4},
        {"status", "status", WebStatus::ProtocolError, "busy", 4},
        {"truncated body", "truncate", WebStatus::ReceiveFailure, "0123", 10},
        {"length longer than body", "long-length", WebStatus::ReceiveFailure, "0123456789", 20},
        {"length shorter than body", "short-length", WebStatus::Success, "01234", 5},
        {"no length", "no-length", WebStatus::Success, "0123456789", -1},
        {"stall mid-body", "stall", WebStatus::Timeout, "012", 10},
        {"no answer", "silent", WebStatus::Timeout, "", -1},
        {"empty body", "empty", WebStatus::Success, "", 0},
        {"prefix route over a tree", "update/big.bin", WebStatus::Success, std::string(3000, 'b'), -1},
        {"a file's bytes, unchanged", "update/hostile.zip", WebStatus::Success, binary, 13},
    };
    WebRequestOptions o;
    // One second lies between the 200 ms of the delay route, which must still succeed, and the
    // 5000 ms of `hang_ms`, so the stalled routes end by the client's timeout.
    o.idleTimeoutSeconds = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Fetch(server.base() + c.path, o);
        EXPECT_EQ(r->status(), c.status) << r->error();
        // Checked for failures too: bytes received before the break stay readable, such as "012"
        // from the stalled route.
        EXPECT_EQ(r->text(), c.body);
        EXPECT_EQ(r->contentLength(), c.declared);
    }
}

// A connected loopback socket that has had one exchange with the server (so the server has
// accepted it and set it up); -1 on failure.
int Exchanged(int port, const std::string& request, size_t answerBytes) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The order matters: `connect` is reached only with a valid descriptor and `write` only once
    // connected. A partial write counts as a failure.
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
        write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        if (fd >= 0) close(fd);
        return -1;
    }
    char buffer[4096];
    size_t got = 0;
    // One byte is enough to show that an HTTP server has answered; the echoed frame is awaited in
    // full, which may take several reads.
    while (got < answerBytes) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // The caller owns the descriptor and must close it, but only after inspecting the connection.
    return fd;
}

int PortOf(const std::string& address) { return std::atoi(address.substr(address.rfind(':') + 1).c_str()); }

// Without TCP_NODELAY on the server's side every keep-alive answer waits out the client's delayed
// ACK, some 40 ms per request.
TEST(DevServerTest, EveryServerSendsWithoutDelay) {
    test::DevServerProcess server(json{{"game_http", json::object()}, {"game_tcp", json::object()}});
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(server.WaitForRequests(2));
    const auto lines = server.Lines();
    ASSERT_EQ(lines[1].rfind("game_http http://127.0.0.1:", 0), 0u) << lines[1];
    ASSERT_EQ(lines[2].rfind("game_tcp 127.0.0.1:", 0), 0u) << lines[2];
    // HTTP/1.1 connections stay open by default, so the server's end still exists when it is
    // inspected after the answer.
    const std::string get = "GET /LoginServer/GetHotfixURL HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string post = "POST /MainServer/Access HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
    const std::string frame("\0\0\0\x05\0\0\0\0", 8);  // id 5, empty body: echoed
    struct Case {
        const char* name;
        int port;
        std::string request;
        size_t answerBytes;
    };
    const Case cases[] = {
        {"devserver", PortOf(server.base().substr(0, server.base().size() - 1)), get, 1},
        {"game_http", PortOf(lines[1].substr(0, lines[1].find('/', 17))), post, 1},
        {"game_tcp", PortOf(lines[2]), frame, frame.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int fd = Exchanged(c.port, c.request, c.answerBytes);
        ASSERT_GE(fd, 0);
        // Must run before the close, because it looks up the server's end of this live connection.
        auto noDelay = server.PeerNoDelay(fd);
        close(fd);
        ASSERT_TRUE(noDelay.has_value()) << "the server's end of the connection was not found";
        EXPECT_TRUE(*noDelay);
    }
}

TEST(DevServerTest, RefusesBadConfigurations) {
    struct Case {
        const char* name;
        json config;
    };
    // The last case has an empty body next to a body file: being present is what conflicts, not
    // having content.
    const Case cases[] = {
        {"host off loopback", {{"host", "0.0.0.0"}}},
        {"missing tree folder", {{"trees", {{"update", "/nonexistent/quendra"}}}}},
        {"missing www folder", {{"www", "/nonexistent/quendra"}}},
        {"route without slash", {{"routes", {{"x", json::object()}}}}},
        {"wrong type", {{"routes", {{"/x", {{"truncate", "four"}}}}}}},
        {"unreadable body file", {{"routes", {{"/x", {{"body_file", "/nonexistent/quendra.zip"}}}}}}},
        {"body and body file", {{"routes", {{"/x", {{"body", ""}, {"body_file", "devserver.json"}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own process, as the configuration is judged at start-up.
        test::DevServerProcess server(c.config);
        EXPECT_FALSE(server.ok());
    }
}

}  // namespace
}  // namespace quendra
