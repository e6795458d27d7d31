// The desktop share SDK: records every share and ends it on the next frame with the state the host
// profile configures, {"ShareSDK": {"state": "success" | "failure" | "cancel" | a number}}
// (success when the profile says nothing).
#pragma once

#include <vector>

#include "platform/share_sdk.h"

namespace quendra {

struct RecordedShare {
    int reqID = 0;
    SharePlatform platform = SharePlatform::WeChat;
    ShareContent content;
};

class DesktopShareSDK : public ShareSDK {
public:
    int ShowShare(SharePlatform platform, const ShareContent& content) override;
    const std::vector<RecordedShare>& shares() const { return shares_; }
    // The state the host profile asks for.
    static ResponseState ConfiguredState();

private:
    std::vector<RecordedShare> shares_;
    int nextId_ = 1;
};

}  // namespace quendra
