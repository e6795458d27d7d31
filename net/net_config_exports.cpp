// Script exports of the server configuration (Quendra.NetWorkConfig, Quendra.CommonUseConfig)
// and of the scripts' blocking fetch (Quendra.HttpTemp.SendFight).
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/binding.h"
#include "net/common_use_config.h"
#include "net/http_temp.h"
#include "net/net_work_config.h"

namespace quendra {
namespace {

// A static variable as a script property, read and write.
template <class B, class V>
void Var(B& builder, const char* name, V* var) {
    // Both lambdas keep the pointer, so the variable must outlive the script state, as static
    // members do. Reading returns a copy: a script that changes a list it has read must assign the
    // list back for the change to count. No value is checked on the way in.
    builder.staticProperty(name, [var] { return *var; }, [var](V v) { *var = std::move(v); });
}

// Fixed-size arrays cross as tables: the entries given (1..N) replace those entries, the rest stay.
template <class B, class V, size_t N>
void FixedArray(B& builder, const char* name, std::array<V, N>* array) {
    // The setter keeps `name` as a bare pointer for its error text, so pass a string literal or
    // something that lives as long as the binding.
    builder.staticProperty(
        name, [array] { return std::vector<V>(array->begin(), array->end()); },
        [array, name](std::vector<V> values) {
            // The size test comes before the copy, so a table that is too long raises an error and
            // leaves the array as it was.
            if (values.size() > N) {
                throw std::runtime_error(std::string(name) + " holds " + std::to_string(N) + " entries, not " +
                                         std::to_string(values.size()));
            }
            // Copies from the first slot on. For the five server_urls, a table of two entries
            // replaces slots 0 and 1 and keeps 2 to 4; an empty table changes nothing.
            std::copy(values.begin(), values.end(), array->begin());
        });
}

}  // namespace

void open_net_config(LuaState& L) {
    // Held in a named variable because Var and FixedArray take the builder by reference and add
    // one property per call.
    Class<NetWorkConfig> net(L, "Quendra", "NetWorkConfig");
    FixedArray(net, "server_urls", &NetWorkConfig::server_urls);
    Var(net, "mainLines", &NetWorkConfig::mainLines);
    Var(net, "pvpLines", &NetWorkConfig::pvpLines);
    FixedArray(net, "serverSocket_urls", &NetWorkConfig::serverSocket_urls);
    FixedArray(net, "serverSocket_ports", &NetWorkConfig::serverSocket_ports);
    Var(net, "timeOut", &NetWorkConfig::timeOut);
    Var(net, "token", &NetWorkConfig::token);
    Var(net, "macAddress", &NetWorkConfig::macAddress);
    Var(net, "socketHeartTime", &NetWorkConfig::socketHeartTime);
    // SetLoginADS and switchLine rewrite entries of server_urls, so a script that has read that
    // table earlier must read it again to see the new address.
    net.staticFunction("SetToken", [](std::string t) { NetWorkConfig::SetToken(std::move(t)); })
        .staticFunction("SetLoginADS", &NetWorkConfig::SetLoginADS)
        .staticFunction("switchLine", &NetWorkConfig::switchLine);

    Class<CommonUseConfig> common(L, "Quendra", "CommonUseConfig");
    // These are live variables: an assignment from a script is seen by C++ code at its next read,
    // and the other way round.
    Var(common, "UID", &CommonUseConfig::UID);
    Var(common, "VersionCode", &CommonUseConfig::VersionCode);
    Var(common, "PlatformId", &CommonUseConfig::PlatformId);
    Var(common, "PlatformUID", &CommonUseConfig::PlatformUID);
    Var(common, "channelUID", &CommonUseConfig::channelUID);
    Var(common, "ChannelId", &CommonUseConfig::ChannelId);
    Var(common, "PushRegisterId", &CommonUseConfig::PushRegisterId);
    Var(common, "HideLoadingIOS", &CommonUseConfig::HideLoadingIOS);
    Var(common, "updateUrl", &CommonUseConfig::updateUrl);
    Var(common, "timestamp", &CommonUseConfig::timestamp);
    Var(common, "everyParam", &CommonUseConfig::everyParam);
    Var(common, "WebUrl", &CommonUseConfig::WebUrl);
    Var(common, "serverId", &CommonUseConfig::serverId);
    // Absent (nil) until the login-server list arrives.
    common
        .staticProperty(
            "WebUrls",
            []() -> std::optional<std::vector<std::string>> {
                // The setter mirrors this: assigning nil empties the list, after which reading
                // gives nil again. The four properties that follow have getters only, and
                // UpdateURI and SERVER_ADDR are worked out anew at each read.
                if (CommonUseConfig::WebUrls.empty()) return std::nullopt;
                return CommonUseConfig::WebUrls;
            },
            [](std::optional<std::vector<std::string>> urls) { CommonUseConfig::WebUrls = urls ? std::move(*urls) : std::vector<std::string>{}; })
        .staticProperty("UpdateUrl", [] { return CommonUseConfig::UpdateUrl; })
        .staticProperty("LoginUrl", [] { return CommonUseConfig::LoginUrl; })
        .staticProperty("UpdateURI", [] { return CommonUseConfig::UpdateURI(); })
        .staticProperty("SERVER_ADDR", [] { return CommonUseConfig::SERVER_ADDR(); });

    // A failed fetch raises a script error with the reason.
    Class<HttpTemp>(L, "Quendra", "HttpTemp").staticFunction("SendFight", [](std::string url) {
        std::string error;
        // Blocks the calling script until the fetch ends. With timeOut at 30000 the wait gives up
        // after 35 seconds, since SendFight adds 5000 ms to the transfer's own limit.
        auto buffer = HttpTemp::SendFight(url, error);
        if (!buffer) throw std::runtime_error(error);
        // Moves the buffer out of the optional; the lambda returns it by value, so nothing refers
        // to the local once it is gone.
        return std::move(*buffer);
    });
}

}  // namespace quendra
