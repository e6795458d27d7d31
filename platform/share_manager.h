// ShareManager: shares a screenshot of the interface to WeChat friends, WeChat Moments or Sina
// Weibo. The interface camera draws into a render target of the screen's size, the picture goes
// to "Sunmeadow2.jpg" in the persistent folder as JPEG, and the share SDK gets it; the SDK's answer
// reaches "SDKInterface"."OnShareSuccess" / "OnShareFailed" / "OnShareCancle".
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lua/lua_value.h"
#include "framework/shell_context.h"
#include "platform/share_sdk.h"

namespace quendra {

class Camera;

class ShareManager : public Component {
    QUENDRA_COMPONENT(ShareManager)
public:
    static constexpr const char* kPicture = "Sunmeadow2.jpg";

    struct InstanceState {
        Ref<ShareManager> singleton;
    };
    static inline Ref<ShareManager>& singleton = ShellContext::State<InstanceState>().singleton;
    // The one instance, made on first use on a new scene object.
    static ShareManager* Instance();

    ShareSDK* ssdk = nullptr;
    std::string picPath;
    Ref<Camera> m_camera;

    // Each takes the script function called one frame after the share starts (then released).
    void ShareWXFriends(LuaFunction func);
    void ShareWXMoments(LuaFunction func);
    void ShareSinaWeibo(LuaFunction func);

    // The SDK's share handler: the script function for the state, none for other states.
    static void OnShareResult(int reqID, ResponseState state, SharePlatform platform,
                              const std::map<std::string, std::string>& result);

    void Start() override;
    void OnDestroy() override;

private:
    void Begin();
    Routine ScreenshotAndShare(SharePlatform platform, LuaFunction func);
    static std::string PicturePath();
    static Camera* InterfaceCamera();
};

// Registers ShareManager's type name (scripts find it with GetComponent).
void RegisterShareComponents();

}  // namespace quendra
