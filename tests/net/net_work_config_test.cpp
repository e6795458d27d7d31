// Server configuration: defaults from the host settings, the web-address rotation, derived
// addresses and line switching.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "net/common_use_config.h"
#include "net/exports.h"
#include "net/net_work_config.h"

namespace quendra {

namespace {

// What the shell configuration does with its "serverHosts" object.
void ApplyServerHosts(const nlohmann::json& j) {
    // The lookup on a const JSON object needs the key to be there, so callers must pass a document
    // that has serverHosts. The hosts in force go in as the fallback: a field that is absent or
    // rejected keeps its current value instead of returning to the default.
    NetWorkConfig::ApplyHosts(ServerHosts::FromJson(j["serverHosts"], NetWorkConfig::hosts()));
}

class NetWorkConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration lives in static members shared by the whole process, so it is reset on
        // both sides of a test. Several tests depend on that start, for example on an empty
        // WebUrls list or on the default port.
        ShellContext::Reset();
    }
    void TearDown() override {
        ShellContext::Reset();
    }
};

TEST_F(NetWorkConfigTest, DefaultsComeFromTheHostSettings) {
    // A default-constructed ServerHosts is the reference, so the checks follow the default host
    // names instead of repeating them.
    const ServerHosts d;
    for (const auto& u : NetWorkConfig::server_urls) EXPECT_EQ(u, "http://" + d.mainServerHost + ":8080/MainServer/Access");
    EXPECT_EQ(NetWorkConfig::serverSocket_urls[0], d.socketServerHost);
    EXPECT_EQ(NetWorkConfig::serverSocket_ports[0], 10001);
    EXPECT_EQ(NetWorkConfig::timeOut, 30000);
    // The length alone is checked, which keeps the default token's text out of the test.
    EXPECT_EQ(NetWorkConfig::token.size(), 4u);
    EXPECT_FLOAT_EQ(NetWorkConfig::socketHeartTime, 15);

    // Capture starts before the first call, so the search for leaked values further down covers
    // the accepted configuration as well as the rejected one.
    LogCapture log;
    ApplyServerHosts(nlohmann::json::parse(R"({"serverHosts": {"mainServerHost": "127.0.0.3", "mainServerPort": 9090,
        "socketServerHost": "127.0.0.9", "socketServerPort": 12000, "placeholderToken": "4321"}})"));
    // Index 4 is the last of the five entries, which shows that the new host and port reach the
    // end of the list.
    EXPECT_EQ(NetWorkConfig::server_urls[4], "http://127.0.0.3:9090/MainServer/Access");
    EXPECT_EQ(NetWorkConfig::serverSocket_urls[0], "127.0.0.9");
    EXPECT_EQ(NetWorkConfig::serverSocket_ports[0], 12000);
    EXPECT_EQ(NetWorkConfig::token, "4321");

    // A bad field is named, its value (possibly a credential) is not.
    ApplyServerHosts(nlohmann::json::parse(R"({"serverHosts": {"socketServerPort": 70000, "placeholderToken": 5555}})"));
    // 70000 does not fit a 16-bit port, whose maximum is 65535, so the 12000 applied before stays.
    // The token 5555 is a JSON number where a string is expected, so "4321" stays too.
    EXPECT_EQ(NetWorkConfig::serverSocket_ports[0], 12000);
    EXPECT_EQ(NetWorkConfig::token, "4321");
    EXPECT_TRUE(log.ContainsPart("serverHosts.socketServerPort"));
    EXPECT_TRUE(log.ContainsPart("serverHosts.placeholderToken"));
    for (const auto& line : log.Texts()) {
        EXPECT_EQ(line.find("5555"), std::string::npos) << line;
        // The token still in force must not reach the log either, not just the rejected one.
        EXPECT_EQ(line.find("4321"), std::string::npos) << line;
    }
}

TEST_F(NetWorkConfigTest, SetLoginADSWalksTheWebAddressesAndWraps) {
    CommonUseConfig::WebUrls = {"http://a/", "http://b/", "http://c/"};
    // Three addresses and four calls: the fourth expectation is the first address again, which
    // proves the wrap.
    const char* expected[] = {"http://a/", "http://b/", "http://c/", "http://a/"};
    for (const char* web : expected) {
        SCOPED_TRACE(web);
        NetWorkConfig::SetLoginADS();
        EXPECT_EQ(CommonUseConfig::WebUrl, web);
        // The rotation rewrites entry 3 and also moves the derived SERVER_ADDR, because both are
        // built from the address just chosen. The web address brings its own trailing slash.
        EXPECT_EQ(NetWorkConfig::server_urls[3], std::string(web) + "LoginServer/Access");
        EXPECT_EQ(CommonUseConfig::SERVER_ADDR(), std::string(web) + "LoginServer/Login");
    }
    // The index names the address for the next call. The fourth call used address 0 and left 1.
    EXPECT_EQ(NetWorkConfig::mLoginIndex, 1);
}

TEST_F(NetWorkConfigTest, SetLoginADSSurvivesAnEmptyOrShorterList) {
    LogCapture log;
    NetWorkConfig::SetLoginADS();
    // After the reset the list is empty, so there is nothing to index. The call logs a line and
    // leaves the address empty.
    EXPECT_EQ(CommonUseConfig::WebUrl, "");
    EXPECT_TRUE(log.Contains("SetLoginADS: no web addresses"));

    CommonUseConfig::WebUrls = {"http://a/", "http://b/", "http://c/"};
    NetWorkConfig::SetLoginADS();
    NetWorkConfig::SetLoginADS();  // index now 2
    // The saved index 2 now lies past the end of a one-entry list. The next call has to fall back
    // to the first address instead of reading out of range.
    CommonUseConfig::WebUrls = {"http://x/"};
    NetWorkConfig::SetLoginADS();
    EXPECT_EQ(CommonUseConfig::WebUrl, "http://x/");
}

TEST_F(NetWorkConfigTest, UpdateURIKeepsAnEmptyChannel) {
    CommonUseConfig::WebUrl = "http://w/";
    // An empty channel must still produce "channelId=" in the query, so that the parameter is
    // present with no value.
    CommonUseConfig::ChannelId = "";
    CommonUseConfig::PlatformId = "1";
    EXPECT_EQ(CommonUseConfig::UpdateURI(), "http://w/LoginServer/GetHotfixURL?channelId=&platformId=1");
}

TEST_F(NetWorkConfigTest, SwitchLineTouchesOnlyItsEntry) {
    NetWorkConfig::mainLines = {"http://m1/", "http://m2/"};
    NetWorkConfig::pvpLines = {"http://p1/"};
    // This is a copy, not a reference, because switchLine changes the live list that it is later
    // compared with.
    const auto before = NetWorkConfig::server_urls;
    struct Case {
        int id;
        size_t entry;  // 5: none
    };
    // Ids 1 and 2 have a line list; 0, 3 and -1 have none. Their entry 5 is never reached by the
    // loop over 0 to 4, so all five addresses are then required to be unchanged.
    const Case cases[] = {{1, 1}, {2, 2}, {0, 5}, {3, 5}, {-1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Start each case from the same addresses, or the entry changed by id 1 would look like
        // damage done by id 2.
        NetWorkConfig::server_urls = before;
        NetWorkConfig::switchLine(c.id);
        for (size_t i = 0; i < 5; ++i) {
            if (i != c.entry) {
                EXPECT_EQ(NetWorkConfig::server_urls[i], before[i]);
            } else if (c.id == 1) {
                // Either main line is accepted, so the test does not depend on how one of several
                // is picked.
                EXPECT_TRUE(NetWorkConfig::server_urls[i] == "http://m1/" || NetWorkConfig::server_urls[i] == "http://m2/");
            } else {
                EXPECT_EQ(NetWorkConfig::server_urls[i], "http://p1/");
            }
        }
    }
    // A known id with an empty list has nothing to switch to and must leave every address as it
    // was.
    NetWorkConfig::pvpLines.clear();
    NetWorkConfig::server_urls = before;
    NetWorkConfig::switchLine(2);
    EXPECT_EQ(NetWorkConfig::server_urls, before);
}

TEST_F(NetWorkConfigTest, ScriptsReadAndWriteTheConfiguration) {
    LuaState lua;
    open_net(lua);
    // The script edits a table and assigns it back as a whole. Lua counts from 1, so urls[2] is
    // C++ entry 1, SetLoginADS fills Lua entry 4, and switchLine(2) replaces Lua entry 3. The
    // assignment comes after SetLoginADS and before switchLine, so the returned values show that
    // none of the three undoes another.
    LuaResult r = lua.DoString(R"(
        local N, C = Quendra.NetWorkConfig, Quendra.CommonUseConfig
        assert(C.WebUrls == nil)
        C.WebUrls = { "http://a/", "http://b/" }
        N.SetLoginADS()
        C.ChannelId = ""
        C.PlatformId = "7"
        C.UID = 42
        N.timeOut = 1000
        N.SetToken("abcd")
        local urls = N.server_urls
        urls[2] = "http://main/"
        N.server_urls = urls
        N.pvpLines = { "http://pvp/" }
        N.switchLine(2)
        return C.WebUrl, C.UpdateURI, C.SERVER_ADDR, N.server_urls[4], N.server_urls[2], N.server_urls[3],
               N.token, #N.server_urls, C.UpdateUrl
    )", "t.lua");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.values.size(), 9u);
    EXPECT_EQ(r.values[0].ToString(), "http://a/");
    EXPECT_EQ(r.values[1].ToString(), "http://a/LoginServer/GetHotfixURL?channelId=&platformId=7");
    EXPECT_EQ(r.values[2].ToString(), "http://a/LoginServer/Login");
    EXPECT_EQ(r.values[3].ToString(), "http://a/LoginServer/Access");
    EXPECT_EQ(r.values[4].ToString(), "http://main/");
    EXPECT_EQ(r.values[5].ToString(), "http://pvp/");
    EXPECT_EQ(r.values[6].ToString(), "abcd");
    EXPECT_EQ(r.values[7].ToInteger(), 5);
    EXPECT_EQ(r.values[8].ToString(), "LoginServer/GetHotfixURL");
    // These two are read from C++ to show that script writes reach the static members themselves.
    EXPECT_EQ(CommonUseConfig::UID, 42);
    EXPECT_EQ(NetWorkConfig::timeOut, 1000);

    struct Case {
        const char* name;
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"too many addresses", "Quendra.NetWorkConfig.server_urls = {'1','2','3','4','5','6'}", "holds 5 entries"},
        {"derived values are read-only", "Quendra.CommonUseConfig.UpdateURI = 'x'", "read-only"},
        {"a failed fetch raises", "Quendra.HttpTemp.SendFight('http://127.0.0.1:1/')", "ConnectFailure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // pcall turns the raised error into return values, so the chunk itself succeeds: the first
        // value is false and the second is the message.
        LuaResult e = lua.DoString(std::string("local ok, e = pcall(function() ") + c.code + " end) return ok, e", "t.lua");
        ASSERT_TRUE(e.ok) << e.error;
        EXPECT_FALSE(e.values[0].ToBoolean());
        // A substring is searched because the message may carry other text, such as the script
        // position.
        EXPECT_NE(e.values[1].ToString().find(c.error), std::string::npos) << e.values[1].ToString();
    }
}

}  // namespace
}  // namespace quendra
