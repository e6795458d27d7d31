// Platform, channel and user identity, and the web addresses derived from the web base.
#pragma once

#include <string>
#include <vector>

#include "framework/shell_context.h"

namespace quendra {

// Gives the program short static names for one shared identity record and builds the update and
// login addresses from it. The values live in the IdentityState held by ShellContext; the static
// members are references into it, so a write through either is seen by both. The addresses are put
// together on each call and follow later changes.
struct CommonUseConfig {
    struct IdentityState {
        int UID = 0;
        int VersionCode = 0;
        std::string PlatformId = "1";
        std::string PlatformUID;
        std::string channelUID = "0";
        std::string ChannelId;
        std::string PushRegisterId;
        bool HideLoadingIOS = false;
        std::string updateUrl;
        std::string timestamp;
        std::string everyParam;
        std::string WebUrl;
        std::vector<std::string> WebUrls;  // empty when absent
        int serverId = 0;
    };
    static IdentityState& S() { return ShellContext::State<IdentityState>(); }

    // These references bind once, during static initialisation, and can't be rebound, so they rely
    // on the state object keeping its address.
    static inline int& UID = S().UID;
    static inline int& VersionCode = S().VersionCode;
    static inline std::string& PlatformId = S().PlatformId;
    static inline std::string& PlatformUID = S().PlatformUID;
    static inline std::string& channelUID = S().channelUID;
    static inline std::string& ChannelId = S().ChannelId;
    static inline std::string& PushRegisterId = S().PushRegisterId;
    static inline bool& HideLoadingIOS = S().HideLoadingIOS;
    static inline std::string& updateUrl = S().updateUrl;
    static inline std::string& timestamp = S().timestamp;
    static inline std::string& everyParam = S().everyParam;
    static inline std::string& WebUrl = S().WebUrl;
    static inline std::vector<std::string>& WebUrls = S().WebUrls;
    static inline const std::string UpdateUrl = "LoginServer/GetHotfixURL";
    static inline const std::string LoginUrl = "LoginServer/Login";
    static inline int& serverId = S().serverId;

    // The parts are joined as they stand, so any slash before the path must come from WebUrl. With
    // ChannelId "7" and the default PlatformId, the query is channelId=7&platformId=1.
    static std::string UpdateURI() {
        return WebUrl + UpdateUrl + "?channelId=" + ChannelId + "&platformId=" + PlatformId;
    }
    static std::string SERVER_ADDR() { return WebUrl + LoginUrl; }
};

}  // namespace quendra
