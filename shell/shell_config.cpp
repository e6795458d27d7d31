// Shell configuration.
#include "shell/shell_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/builtin_resources.h"
#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "framework/app_const.h"
#include "framework/shell_context.h"

namespace quendra {

// Turns a JSON object into the shell's deployment values, one key at a time, so that a missing or
// ill-typed value leaves the current one standing. The values live in the shell context's state.
// LoadBuiltin feeds the packaged JSON to Apply, and ApplyTransferLimits hands two of the values to
// the web loader, so configured limits reach it only when it runs after the loading.
ShellConfig& ShellConfig::Get() { return ShellContext::State<ShellConfig>(); }

void ShellConfig::Apply(const nlohmann::json& j) {
    if (!j.is_object()) return;
    auto& c = Get();
    if (j.contains("firstUrlHost") && j["firstUrlHost"].is_string()) {
        c.firstUrlHost = j["firstUrlHost"].get<std::string>();
        AppConst::FirstUrlHost = c.firstUrlHost;
    }
    // Zero is refused here, while the minimum rate below accepts it to turn the limit off.
    if (j.contains("downloadStallSeconds") && j["downloadStallSeconds"].is_number() &&
        j["downloadStallSeconds"].get<double>() > 0)
        c.downloadStallSeconds = j["downloadStallSeconds"].get<double>();
    if (j.contains("downloadMinBytesPerSecond") && j["downloadMinBytesPerSecond"].is_number() &&
        j["downloadMinBytesPerSecond"].get<double>() >= 0)
        c.downloadMinBytesPerSecond = j["downloadMinBytesPerSecond"].get<double>();
    if (j.contains("serverHosts")) {
        c.serverHosts = ServerHosts::FromJson(j["serverHosts"], c.serverHosts);
        NetWorkConfig::ApplyHosts(c.serverHosts);
    }
}

void ShellConfig::LoadBuiltin() {
    auto text = BuiltinResources::Load("QuendraConfig");
    if (!text) return;
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("QuendraConfig is not a JSON object; using the default configuration");
        return;
    }
    Apply(j);
}

void ShellConfig::ApplyTransferLimits() {
    const auto& c = Get();
    WebRequest::SetDefaultLowSpeedLimit(c.downloadMinBytesPerSecond, c.downloadStallSeconds);
}

}  // namespace quendra
