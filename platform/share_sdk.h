// The social share SDK as the shell asks it: share a piece of content to a platform, and report
// each share's end to one handler. The app links the real SDK; the desktop one stands in for it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quendra {

// The SDK's platform codes.
enum class SharePlatform { SinaWeibo = 1, WeChat = 22, WeChatMoments = 23 };
// The SDK's response states.
enum class ResponseState { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

struct ShareContent {
    std::string title;
    std::string imagePath;
    int contentType = 2;  // 2: an image
};

class ShareSDK {
public:
    // reqID, state, platform, the SDK's result fields.
    using ShareHandler =
        std::function<void(int reqID, ResponseState state, SharePlatform platform, const std::map<std::string, std::string>& result)>;

    virtual ~ShareSDK() = default;
    // Starts a share; answers its request id. The end comes later, through the handler.
    virtual int ShowShare(SharePlatform platform, const ShareContent& content) = 0;
    void SetShareHandler(ShareHandler handler) { shareHandler = std::move(handler); }

    // The SDK the app links; the desktop one unless another was set.
    static ShareSDK& Get();
    static void Set(std::unique_ptr<ShareSDK> sdk);

protected:
    ShareHandler shareHandler;
};

}  // namespace quendra
