// Server configuration: host defaults, the web-address rotation and line switching.
#include "net/net_work_config.h"

#include <limits>
#include <random>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "net/common_use_config.h"

namespace quendra {
namespace {

std::mt19937& Random() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    // Must come first: the const operator[] below may not be used with a missing key. An absent
    // entry is normal and is not logged.
    if (!j.contains(key)) return;
    const auto& v = j[key];
    bool fits = false;
    if constexpr (std::is_same_v<T, std::string>) {
        fits = v.is_string();
    } else {
        // Fractions, negatives and numbers too big for the field are refused. An unsigned value
        // beyond the range of long long turns negative in the conversion and so fails the first
        // test.
        fits = v.is_number_integer() && v.get<long long>() >= 0 &&
               v.get<long long>() <= static_cast<long long>(std::numeric_limits<T>::max());
    }
    if (!fits) {
        Log::Error(std::string("QuendraConfig serverHosts.") + key + " has the wrong type or range; keeping the default");
        return;
    }
    out = v.get<T>();
}

}  // namespace

// `defaults` is a copy that is overwritten field by field, so one bad entry does not cost the good
// ones. Anything but an object returns it unchanged.
ServerHosts ServerHosts::FromJson(const nlohmann::json& j, ServerHosts defaults) {
    if (!j.is_object()) return defaults;
    Read(j, "mainServerHost", defaults.mainServerHost);
    Read(j, "mainServerPort", defaults.mainServerPort);
    Read(j, "socketServerHost", defaults.socketServerHost);
    Read(j, "socketServerPort", defaults.socketServerPort);
    Read(j, "placeholderToken", defaults.placeholderToken);
    return defaults;
}

ServerHosts ServerHosts::FromJson(const nlohmann::json& j) { return FromJson(j, ServerHosts()); }

std::string ServerHosts::MainAccessUrl() const {
    return "http://" + mainServerHost + ":" + std::to_string(mainServerPort) + "/MainServer/Access";
}

// All five slots start with the same address; switchLine later replaces slot 1 or 2, and
// SetLoginADS slot 3.
std::array<std::string, 5> NetWorkConfig::DefaultServerUrls(const ServerHosts& hosts) {
    std::array<std::string, 5> urls;
    urls.fill(hosts.MainAccessUrl());
    return urls;
}

void NetWorkConfig::SetToken(std::string _token) { token = std::move(_token); }

void NetWorkConfig::SetLoginADS() {
    auto& urls = CommonUseConfig::WebUrls;
    // An empty list (no answer parsed yet) would index past the end.
    if (urls.empty()) {
        Log::Warning("SetLoginADS: no web addresses");
        return;
    }
    // The list may have been replaced by a shorter one since the last call.
    if (mLoginIndex < 0 || mLoginIndex >= static_cast<int>(urls.size())) mLoginIndex = 0;
    CommonUseConfig::WebUrl = urls[static_cast<size_t>(mLoginIndex)];
    // The path is appended as it stands, so each address in WebUrls has to end with a slash.
    server_urls[3] = CommonUseConfig::WebUrl + "LoginServer/Access";
    // Advances after use, so each call takes the next address: with three, the indexes run 0, 1,
    // 2, 0.
    mLoginIndex = (mLoginIndex + 1) % static_cast<int>(urls.size());
}

void NetWorkConfig::switchLine(int curServerId) {
    std::vector<std::string>* lines = nullptr;
    if (curServerId == 1) lines = &mainLines;
    if (curServerId == 2) lines = &pvpLines;
    // Other ids and empty lists keep the current address. The empty test also protects the size()
    // - 1 below, which would wrap round to a huge number.
    if (!lines || lines->empty()) return;
    std::uniform_int_distribution<size_t> pick(0, lines->size() - 1);
    // The server id doubles as the slot number. The draw may return the line already in use.
    server_urls[static_cast<size_t>(curServerId)] = (*lines)[pick(Random())];
}

void NetWorkConfig::ApplyHosts(const ServerHosts& hosts) {
    S().applied = hosts;
    server_urls = DefaultServerUrls(hosts);
    serverSocket_urls = {hosts.socketServerHost};
    serverSocket_ports = {hosts.socketServerPort};
    token = hosts.placeholderToken;
}

const ServerHosts& NetWorkConfig::hosts() { return S().applied; }

}  // namespace quendra
