// Game-server addresses, time-outs, the access token and the heartbeat period shared by the shell
// and the scripts. Main thread only: workers get copies of what they need.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quendra {

// Deployment defaults behind NetWorkConfig (the "serverHosts" object of "QuendraConfig"). Built-in
// hosts are loopback: a deployment names its own, so nothing leaves the machine by default.
struct ServerHosts {
    std::string mainServerHost = "127.0.0.1";
    int mainServerPort = 8080;
    std::string socketServerHost = "127.0.0.1";
    std::uint16_t socketServerPort = 10001;
    // Sent until the account login replaces it; a credential, so never logged.
    std::string placeholderToken = "0000";

    // Fields present in `j` replace those of `defaults`; others keep theirs. A field of the wrong
    // type is logged (by name, never by value) and ignored.
    static ServerHosts FromJson(const nlohmann::json& j, ServerHosts defaults);
    static ServerHosts FromJson(const nlohmann::json& j);
    // "http://<mainServerHost>:<mainServerPort>/MainServer/Access"
    std::string MainAccessUrl() const;
};

struct NetWorkConfig {
    static std::array<std::string, 5> DefaultServerUrls(const ServerHosts& hosts);

    static inline std::array<std::string, 5> server_urls = DefaultServerUrls(ServerHosts{});
    static inline std::vector<std::string> mainLines;
    static inline std::vector<std::string> pvpLines;
    static inline std::array<std::string, 1> serverSocket_urls = {ServerHosts{}.socketServerHost};
    static inline std::array<std::uint16_t, 1> serverSocket_ports = {ServerHosts{}.socketServerPort};
    static inline int timeOut = 30000;  // ms
    static inline std::string token = ServerHosts{}.placeholderToken;
    static inline std::string macAddress;
    static inline float socketHeartTime = 15;
    static inline int mLoginIndex = 0;

    static void SetToken(std::string _token);
    // Next entry of CommonUseConfig::WebUrls becomes WebUrl and the base of server_urls[3].
    static void SetLoginADS();
    // Server id 1 takes a random main line into server_urls[1]; id 2 a random pvp line into [2].
    static void switchLine(int curServerId);

    // Puts the host-derived defaults in place (addresses, ports, token); the rest is untouched.
    static void ApplyHosts(const ServerHosts& hosts);
    static const ServerHosts& hosts();
    // Every field back to its default under the given hosts.
    static void ResetForTests(const ServerHosts& hosts = ServerHosts());
};

}  // namespace quendra
