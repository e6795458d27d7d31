// Game-server addresses, time-outs, the access token and the heartbeat period shared by the shell
// and the scripts. Main thread only: workers get copies of what they need.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/shell_context.h"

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

    struct ServersState {
        std::array<std::string, 5> server_urls = DefaultServerUrls(ServerHosts{});
        std::vector<std::string> mainLines;
        std::vector<std::string> pvpLines;
        std::array<std::string, 1> serverSocket_urls = {ServerHosts{}.socketServerHost};
        std::array<std::uint16_t, 1> serverSocket_ports = {ServerHosts{}.socketServerPort};
        int timeOut = 30000;  // ms
        std::string token = ServerHosts{}.placeholderToken;
        std::string macAddress;
        float socketHeartTime = 15;
        int mLoginIndex = 0;
        ServerHosts applied;  // what ApplyHosts last put in place
    };
    static ServersState& S() { return ShellContext::State<ServersState>(); }

    static inline std::array<std::string, 5>& server_urls = S().server_urls;
    static inline std::vector<std::string>& mainLines = S().mainLines;
    static inline std::vector<std::string>& pvpLines = S().pvpLines;
    static inline std::array<std::string, 1>& serverSocket_urls = S().serverSocket_urls;
    static inline std::array<std::uint16_t, 1>& serverSocket_ports = S().serverSocket_ports;
    static inline int& timeOut = S().timeOut;
    static inline std::string& token = S().token;
    static inline std::string& macAddress = S().macAddress;
    static inline float& socketHeartTime = S().socketHeartTime;
    static inline int& mLoginIndex = S().mLoginIndex;

    static void SetToken(std::string _token);
    // Next entry of CommonUseConfig::WebUrls becomes WebUrl and the base of server_urls[3].
    static void SetLoginADS();
    // Server id 1 takes a random main line into server_urls[1]; id 2 a random pvp line into [2].
    static void switchLine(int curServerId);

    // Puts the host-derived defaults in place (addresses, ports, token); the rest is untouched.
    static void ApplyHosts(const ServerHosts& hosts);
    static const ServerHosts& hosts();
};

}  // namespace quendra
