// Every address the shell has built in, and every one the demo content ships, is on this machine:
// a run that names no hosts of its own must never send traffic elsewhere.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app_const.h"
#include "net/common_use_config.h"
#include "net/net_work_config.h"
#include "shell/shell_config.h"

namespace quendra {
namespace {

// Only forms that need no name lookup: a lookup would itself leave the machine.
bool IsLoopbackHost(std::string host) {
    // inet_pton doesn't accept the square brackets that URLs put around IPv6 addresses, so they
    // are removed first. The size test leaves a bare "[]" alone, and it is then refused.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    // After ntohl the first byte of the address is the highest one, so the shift leaves just that
    // byte. The whole 127 block passes, while a first byte of 128 or 10 doesn't.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // Only ::1 counts as loopback here. An IPv4 loopback address in its IPv6-mapped form parses
    // but is refused.
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    // The match is exact, so a longer name that begins with "localhost" is refused, and so is an
    // empty host.
    return host == "localhost";
}

// The host of "scheme://host[:port]/…"; the whole text when it has no scheme.
std::string HostOf(const std::string& address) {
    size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = address.find_first_of("/?#", start);
    std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A bracketed address is handled before the port is cut, since its own colons would confuse
    // that step: "[::1]:80" gives "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the
    // result is empty, which the loopback test refuses.
    if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.rfind(':') == std::string::npos ? std::string::npos : authority.rfind(':'));
}

// The tests below rely on both helpers, so this one pins down what they refuse as well as what
// they accept. A helper that accepted too much would let the other tests pass for any address.
TEST(BuiltinAddressesTest, HostTestRefusesWhatIsNotLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},      {"127.255.0.9", true},   {"localhost", true},   {"::1", true},
        {"[::1]", true},          {"192.168.1.100", false}, {"10.0.0.1", false},   {"128.0.0.1", false},
        {"0.0.0.0", false},       {"localhost.example", false}, {"", false},      {"::ffff:127.0.0.1", false},
    };
    for (const auto& [host, loopback] : cases) EXPECT_EQ(IsLoopbackHost(host), loopback) << host;
    EXPECT_EQ(HostOf("http://127.0.0.1:6060/LoginServer/"), "127.0.0.1");
    EXPECT_EQ(HostOf("http://[::1]:80/x"), "[::1]");
    EXPECT_EQ(HostOf("10.0.0.1"), "10.0.0.1");
}

TEST(BuiltinAddressesTest, DefaultsAreLoopback) {
    // Settings left by an earlier test in the same process would hide the built-in ones, so they
    // are reset before anything is read.
    ShellContext::Reset();
    const ServerHosts hosts;
    // Full URLs go through HostOf first, while plain host settings are tested as they stand, so a
    // port added to one of those would fail. The label tells which setting broke.
    std::vector<std::pair<std::string, std::string>> addresses = {
        {"ServerHosts.mainServerHost", hosts.mainServerHost},
        {"ServerHosts.socketServerHost", hosts.socketServerHost},
        {"ServerHosts main access", HostOf(hosts.MainAccessUrl())},
        {"ShellConfig.firstUrlHost", ShellConfig::Get().firstUrlHost},
        {"ShellConfig.serverHosts.mainServerHost", ShellConfig::Get().serverHosts.mainServerHost},
        {"ShellConfig.serverHosts.socketServerHost", ShellConfig::Get().serverHosts.socketServerHost},
        {"AppConst.FirstURL", HostOf(AppConst::FirstURL())},
        {"NetWorkConfig.serverSocket_urls", NetWorkConfig::serverSocket_urls[0]},
        {"NetWorkConfig.hosts().socketServerHost", NetWorkConfig::hosts().socketServerHost},
    };
    for (const auto& url : NetWorkConfig::server_urls) addresses.emplace_back("NetWorkConfig.server_urls", HostOf(url));
    for (const auto& [name, host] : addresses) EXPECT_TRUE(IsLoopbackHost(host)) << name << ": " << host;

    // No address at all until the start-up answers name one.
    EXPECT_TRUE(CommonUseConfig::WebUrl.empty());
    EXPECT_TRUE(CommonUseConfig::WebUrls.empty());
    EXPECT_TRUE(CommonUseConfig::updateUrl.empty());
    EXPECT_TRUE(NetWorkConfig::mainLines.empty());
    EXPECT_TRUE(NetWorkConfig::pvpLines.empty());
    EXPECT_TRUE(AppConst::Url.empty());
    EXPECT_TRUE(AppConst::SocketAddress.empty());
}

TEST(BuiltinAddressesTest, DemoConfigurationNamesLoopbackOnly) {
    auto read = [](const char* rel) {
        std::ifstream in(std::string(QUENDRA_SOURCE_DIR) + "/" + rel);
        // With exceptions turned off, a missing or malformed file gives a discarded value instead
        // of throwing. It isn't an object, so the assertions below stop the test.
        return nlohmann::json::parse(in, nullptr, false);
    };
    const auto config = read("content/demo/builtin/QuendraConfig.json");
    const auto host = read("content/demo/host.json");
    ASSERT_TRUE(config.is_object());
    ASSERT_TRUE(host.is_object());
    const ServerHosts applied = ServerHosts::FromJson(config.value("serverHosts", nlohmann::json::object()));
    // A missing firstUrlHost falls back to the built-in default, so that default is what gets
    // tested. A missing update address becomes an empty string and fails. The "SDKHelper" section
    // must exist, because operator[] on a const JSON value can't add it.
    const std::pair<std::string, std::string> addresses[] = {
        {"QuendraConfig firstUrlHost", config.value("firstUrlHost", ShellConfig().firstUrlHost)},
        {"QuendraConfig mainServerHost", applied.mainServerHost},
        {"QuendraConfig socketServerHost", applied.socketServerHost},
        {"host.json GetNowUpdateAddr1", HostOf(host["SDKHelper"].value("GetNowUpdateAddr1", ""))},
        {"host.json GetNowUpdateAddr2", HostOf(host["SDKHelper"].value("GetNowUpdateAddr2", ""))},
    };
    for (const auto& [name, h] : addresses) EXPECT_TRUE(IsLoopbackHost(h)) << name << ": " << h;
}

}  // namespace
}  // namespace quendra
