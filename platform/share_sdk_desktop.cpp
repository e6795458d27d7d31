// The desktop share SDK and the one SDK instance.
#include "platform/share_sdk_desktop.h"

#include <nlohmann/json.hpp>

#include "engine/core/hand_off.h"
#include "engine/core/host_bridge_desktop.h"
#include "engine/core/log.h"

namespace quendra {
namespace {
// A function-local static is built on first call, so use during start-up does not depend on the
// order in which files initialise their globals.
std::unique_ptr<ShareSDK>& Instance() {
    static std::unique_ptr<ShareSDK> sdk;
    return sdk;
}
}  // namespace

// Because the default is made on demand, setting a null SDK brings the desktop one back on the
// next call.
ShareSDK& ShareSDK::Get() {
    if (!Instance()) Instance() = std::make_unique<DesktopShareSDK>();
    return *Instance();
}

// Destroys the previous SDK, which ends references from earlier Get calls, and its handler is not
// carried over. Set it before ShareManager's Start stores the address.
void ShareSDK::Set(std::unique_ptr<ShareSDK> sdk) { Instance() = std::move(sdk); }

// A missing host, section or state means success. A number is cast as it stands: 3 gives Cancel,
// while 7 matches no named state and OnShareResult then calls nothing.
ResponseState DesktopShareSDK::ConfiguredState() {
    auto* host = dynamic_cast<DesktopHostBridge*>(&HostBridge::Get());
    if (!host) return ResponseState::Success;
    const nlohmann::json& profile = host->profile();
    auto section = profile.find("ShareSDK");
    if (section == profile.end() || !section->is_object()) return ResponseState::Success;
    auto state = section->find("state");
    if (state == section->end()) return ResponseState::Success;
    if (state->is_number_integer()) return static_cast<ResponseState>(state->get<int>());
    if (state->is_string()) {
        const std::string s = state->get<std::string>();
        if (s == "success") return ResponseState::Success;
        if (s == "failure") return ResponseState::Fail;
        if (s == "cancel") return ResponseState::Cancel;
    }
    Log::Warning("host profile: ShareSDK.state is not success, failure, cancel or a number; sharing succeeds");
    return ResponseState::Success;
}

// Request ids count up from 1. The handler and state are captured now, so changing either
// afterwards does not affect this share.
int DesktopShareSDK::ShowShare(SharePlatform platform, const ShareContent& content) {
    const int id = nextId_++;
    shares_.push_back({id, platform, content});
    Log::Info("share SDK: sharing " + content.imagePath + " to platform " + std::to_string(static_cast<int>(platform)));
    const ResponseState state = ConfiguredState();
    // The SDK answers later, on the main thread, as the real one does.
    HandOff::Post([handler = shareHandler, id, state, platform] {
        if (handler) handler(id, state, platform, {});
    });
    return id;
}

}  // namespace quendra
