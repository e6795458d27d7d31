// Identity configuration.
#include "net/common_use_config.h"

namespace quendra {

// Puts every changeable field back to its initial value, so a field added to the struct needs a
// line here too.
void CommonUseConfig::ResetForTests() {
    UID = 0;
    VersionCode = 0;
    PlatformId = "1";
    PlatformUID.clear();
    channelUID = "0";
    ChannelId.clear();
    PushRegisterId.clear();
    HideLoadingIOS = false;
    updateUrl.clear();
    timestamp.clear();
    everyParam.clear();
    WebUrl.clear();
    WebUrls.clear();
    serverId = 0;
}

}  // namespace quendra
