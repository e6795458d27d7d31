// Desktop host profiles from arbitrary text: a profile either loads or says why in one line, and
// a loaded one answers every kind of host call.
#include <string>

#include "engine/core/host_bridge_desktop.h"
#include "fuzz/targets.h"

int quendra::fuzz::FuzzHostProfile(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto host = DesktopHostBridge::FromText(Text(data, size), "fuzz.json", error);
    if (!host) {
        Check(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    (void)host->CallStaticString("SDKHelper", "GetNowUpdateAddr1", {});
    (void)host->CallStaticString("SDKHelper", "GetPlatformId", {"x"});
    (void)host->CallStaticInt("SDKHelper", "GetNowSDKType", {});
    (void)host->GetStaticInt("VideoTool", "type");
    host->CallStatic("SDKHelper", "Login", {});
    return 0;
}
