// quendra-devserver's command line: --help, and the exit status of each way it ends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devserver/devserver_process.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {
using nlohmann::json;

TEST(DevServerCommandLineTest, HelpGoesToStandardOutputWithEveryExitStatus) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        auto r = test::RunDevServer({flag});
        EXPECT_EQ(r.status, 0);
        for (const char* part : {"usage: quendra-devserver --config FILE.json", "exit status:\n  0  stopped by SIGINT or SIGTERM",
                                 "\n  1  the configuration", "\n  2  a bad command line"})
            EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
    }
}

TEST(DevServerCommandLineTest, ExitStatusOfAnEarlyEnd) {
    test::TempDir dir;
    test::WriteFile(dir / "bad.json", "{not json");
    test::WriteFile(dir / "off-loopback.json", R"({"host": "0.0.0.0"})");
    test::WriteFile(dir / "bad-game.json", R"({"game_tcp": {"host": "0.0.0.0"}})");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"no arguments", {}, 2},
        {"unknown argument", {"--port", "80"}, 2},
        {"--config without a file", {"--config"}, 2},
        {"missing configuration", {"--config", dir / "none.json"}, 1},
        {"configuration not JSON", {"--config", dir / "bad.json"}, 1},
        {"host off loopback", {"--config", dir / "off-loopback.json"}, 1},
        // Refused after the base line: the game keys are read once the devserver is bound.
        {"game server off loopback", {"--config", dir / "bad-game.json"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::RunDevServer(c.args).status, c.status);
    }
}

// A stop that comes as soon as the base line is out, before the listener has started, used to be
// lost now and then (about one start in 300) and leave the server running; many starts give the
// race a chance to show.
TEST(DevServerCommandLineTest, StopsWithStatusZeroHoweverEarlyTheSignalComes) {
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        test::DevServerProcess server(json::object());
        ASSERT_TRUE(server.ok());
        EXPECT_EQ(server.Stop(), 0);
    }
}

}  // namespace
}  // namespace quendra
