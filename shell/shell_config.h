// Deployment values of the shell that are settings rather than constants (server hosts, limits).
// Read from the built-in resource "QuendraConfig" (JSON) when the package has one.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/net_work_config.h"

namespace quendra {

struct ShellConfig {
    // Host of the development login-server list address (scheme, port 6060 and path are fixed).
    std::string firstUrlHost = "127.0.0.1";
    // A content download that receives no byte for this long fails ("downloadStallSeconds").
    double downloadStallSeconds = 30;
    // Every web transfer fails when a window of downloadStallSeconds averages under this many
    // bytes per second ("downloadMinBytesPerSecond"; 0 turns the limit off).
    double downloadMinBytesPerSecond = 1024;
    // Game-server hosts, ports and the placeholder token ("serverHosts"); applied to NetWorkConfig.
    ServerHosts serverHosts;

    // The shell context's configuration (defaults until LoadBuiltin or Apply).
    static ShellConfig& Get();
    // Fields present in `j` replace the current values; unknown fields are ignored.
    static void Apply(const nlohmann::json& j);
    // From the built-in resources, if present; a malformed file is logged and ignored.
    static void LoadBuiltin();
    // Makes the low-speed limit the web loader's default for every transfer.
    static void ApplyTransferLimits();
};

}  // namespace quendra
