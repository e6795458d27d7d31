// SDKManager: the persistent object "andriodObj" that carries the account and payment bridge. It
// takes the host's messages, verifies a fresh login against the login server and hands each
// verification outcome to SDKInterFace on the frame after it arrived.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/shell_context.h"
#include "platform/sdk_user_data.h"

namespace quendra::SDK {

// What the bridge needs of the panel manager; the shell connects it at every set-up (unset: no
// panel is being created, and no reset is requested).
struct SDKPanelHooks {
    std::function<int()> openCnt;               // panels being created
    std::function<void(bool isHD)> willResetGame;  // a game reset on the next frame
    static void Set(SDKPanelHooks hooks);
    static int OpenCnt();
    static void WillResetGame(bool isHD);
};

class SDKManager : public Component {
    QUENDRA_COMPONENT(SDKManager)
public:
    static constexpr const char* kObjectName = "andriodObj";
    static constexpr const char* kScriptModule = "SDKInterface";
    // The code whose text a failed verification request reaches the scripts with.
    static constexpr int kRequestFailedCode = 2001;

    struct BridgeState {
        Ref<SDKManager> singleton;
    };
    static BridgeState& S() { return ShellContext::State<BridgeState>(); }

    // Made on a new object on first use (null only when no object can be made).
    static SDKManager* Instance();
    // The instance if one was made.
    static SDKManager* Existing() { return S().singleton.Get(); }

    SDKUserData userData;
    // A verification reply waiting for this frame's update; empty when nothing waits.
    std::string loginResult;

    static std::string OSType() { return "Android"; }
    static std::string CIType();
    static std::string GetVersion();
    static bool CheckSDKVersion() { return true; }
    static SDKUserData UserData();

    // The host's messages (also reachable by name through OnMessage).
    void LoginBack(const std::string& _params);
    void TarnoLoginBack(const std::string& _params);
    void LoginBackFailed(const std::string& _params);
    void LogOutBack(const std::string& _params);
    void onAccountInvalid(const std::string& _params);
    void CheckHasLoginBack(const std::string& result) {}
    void ChangeAccount();
    void PaySuccess(const std::string& _param);
    void PayFailed(const std::string& _errorCode);
    void PayError(const std::string& _errorCode);
    void TarnoQueryProductDetailBack(const std::string& _param) {}
    void OnConfirmExitGame();
    void OnExitGameBack();
    void OzkMultiExitGame();
    int ClickBackwards();

    bool OnMessage(std::string_view method, const std::optional<std::string>& arg) override;
    void Awake() override;
    void Update() override;

private:
    void VerifyLogin(const std::string& params, bool tarno);
};

}  // namespace quendra::SDK
