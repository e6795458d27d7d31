// Platform, channel and user identity, and the web addresses derived from the web base.
#pragma once

#include <string>
#include <vector>

namespace quendra {

// Holds process-wide identity values as static members, without a lock, and builds the request
// addresses from them on each call, so a change to WebUrl or an id shows in the next address.
struct CommonUseConfig {
    static inline int UID = 0;
    static inline int VersionCode = 0;
    static inline std::string PlatformId = "1";
    static inline std::string PlatformUID;
    static inline std::string channelUID = "0";
    static inline std::string ChannelId;
    static inline std::string PushRegisterId;
    static inline bool HideLoadingIOS = false;
    static inline std::string updateUrl;
    static inline std::string timestamp;
    static inline std::string everyParam;
    static inline std::string WebUrl;
    static inline std::vector<std::string> WebUrls;  // empty when absent
    // A fixed path, distinct from the changeable updateUrl above.
    static inline const std::string UpdateUrl = "LoginServer/GetHotfixURL";
    static inline const std::string LoginUrl = "LoginServer/Login";
    static inline int serverId = 0;

    // The parts are joined as they are, so WebUrl must bring its own trailing slash.
    static std::string UpdateURI() {
        return WebUrl + UpdateUrl + "?channelId=" + ChannelId + "&platformId=" + PlatformId;
    }
    static std::string SERVER_ADDR() { return WebUrl + LoginUrl; }

    static void ResetForTests();
};

}  // namespace quendra
