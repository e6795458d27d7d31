// The SDK bridge's object: host messages, the login verification and its hand-over to the scripts.
#include "platform/sdk_manager.h"

#include <utility>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "net/common_use_config.h"
#include "net/http_temp.h"
#include "net/net_work_config.h"
#include "platform/sdk_error_text.h"
#include "platform/sdk_interface.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"

namespace quendra::SDK {
namespace {

// In the shell context: the shell installs them at every set-up.
SDKPanelHooks& Hooks() { return ShellContext::State<SDKPanelHooks>(); }

// Shared way out for the logout, account, payment and login-error answers: the text goes as the
// single argument to a function of the script module, and whatever the script returns is dropped.
void CallScript(const char* func, const std::string& text) {
    (void)Util::CallMethod(SDKManager::kScriptModule, func, text);
}

}  // namespace

// Replaces both hooks together, so a hook left unset in the new value falls back to its default
// instead of keeping the earlier function.
void SDKPanelHooks::Set(SDKPanelHooks hooks) { Hooks() = std::move(hooks); }
int SDKPanelHooks::OpenCnt() { return Hooks().openCnt ? Hooks().openCnt() : 0; }
void SDKPanelHooks::WillResetGame(bool isHD) {
    if (Hooks().willResetGame) Hooks().willResetGame(isHD);
}

// Looks for the recorded instance before making an object, so repeated calls share one bridge. The
// new component is recorded in Awake, not here.
SDKManager* SDKManager::Instance() {
    if (SDKManager* m = S().singleton.Get()) return m;
    GameObject* go = GameObject::Create(kObjectName);
    if (!go) return nullptr;
    return go->AddComponent<SDKManager>();
}

// Gives the object the fixed name and keeps it across scene loads. The first instance to wake
// takes the singleton; a later one leaves it alone, and its Update then does nothing.
void SDKManager::Awake() {
    gameObject()->SetName(kObjectName);
    World::Get().DontDestroyOnLoad(gameObject());
    if (!S().singleton) S().singleton = this;
}

std::string SDKManager::CIType() { return HostBridge::Get().CallStaticString(kSDKHelperClass, "GetCIType"); }
std::string SDKManager::GetVersion() { return HostBridge::Get().CallStaticString(kSDKHelperClass, "GetVersion"); }

// Returns a copy, and an empty record when no bridge exists: asking for the data does not create
// the object.
SDKUserData SDKManager::UserData() {
    SDKManager* m = Existing();
    return m ? m->userData : SDKUserData{};
}

void SDKManager::LoginBack(const std::string& _params) { VerifyLogin(_params, false); }
void SDKManager::TarnoLoginBack(const std::string& _params) { VerifyLogin(_params, true); }

// Parses the host's record, publishes its fields to the static network configuration, then posts
// the text to the login server. The reply does not return here; Update collects it from HttpTemp.
// The flag picks the family's extra field: Tarno sets timestamp and leaves channelUID as it was,
// the other family does the reverse.
void SDKManager::VerifyLogin(const std::string& params, bool tarno) {
    const std::string family = tarno ? "Tarno" : "palloMult";
    if (!tarno) Log::Error("palloMult 登陆SDK返回");
    std::string error;
    auto record = SDKUserData::FromJson(params, error);
    // A rejected record stops here: userData and the configuration keep the values of the earlier
    // login, and nothing is posted.
    if (!record) {
        // The text holds the account's tokens: only its length is told.
        Log::Error(family + " login record ignored (" + std::to_string(params.size()) + " bytes): " + error);
        return;
    }
    // The record is replaced as a whole, so a field missing from the new JSON becomes empty rather
    // than keeping the previous account's value.
    userData = std::move(*record);
    NetWorkConfig::token = userData.access_token;
    CommonUseConfig::PlatformId = userData.platformId;
    CommonUseConfig::PlatformUID = userData.uid;
    if (tarno) CommonUseConfig::timestamp = userData.timestamp;
    CommonUseConfig::ChannelId = userData.channelId;
    if (!tarno) CommonUseConfig::channelUID = userData.channelUid;
    CommonUseConfig::PushRegisterId = userData.pushRegisterId;
    const std::string addr = CommonUseConfig::SERVER_ADDR();
    Log::Error(family + " userData.serverAddr = " + addr);
    // The body is the host's text as received, not a rebuilt record, so keys that FromJson ignores
    // still reach the server.
    HttpTemp::PostSend(addr, params);
    Log::Error(family + " 登陆SDK返回 end");
}

void SDKManager::Update() {
    // Only the recorded instance may drain the queue; a second component would otherwise take
    // replies meant for it.
    if (S().singleton.Get() != this) return;
    // Outcomes arrive through the hand-off at the start of a frame; each is handled once, in order.
    while (auto reply = HttpTemp::TakeLoginReply()) {
        // The code makes a round trip as text: 2001 becomes "2001", LoginBackFailed parses it
        // back, and the error table's text for it goes to OnLoginError.
        if (!reply->ok) {
            // The request failed (logged where it ended): the scripts hear it as a network error.
            LoginBackFailed(std::to_string(kRequestFailedCode));
            continue;
        }
        loginResult = std::move(reply->text);
        if (loginResult.empty()) continue;
        // The field is emptied before the hand-over, so code that runs inside LoginBack already
        // sees that nothing waits.
        std::string result = std::exchange(loginResult, {});
        SDKInterFace::LoginBack(result);
    }
}

// An integer is looked up in the error table and its text sent on; any other text passes through
// unchanged. An integer without an entry gives an empty text, and the scripts are not called.
void SDKManager::LoginBackFailed(const std::string& _params) {
    std::string text = _params;
    if (auto code = ParseIntegerText(_params)) {
        text = SDKInterFace::GetErrorDesc(*code);
        if (text.empty()) return;
    }
    CallScript("OnLoginError", text);
}

void SDKManager::LogOutBack(const std::string& _params) { CallScript("OnLogOutBack", _params); }
void SDKManager::onAccountInvalid(const std::string& _params) { CallScript("OnAccountInvalid", _params); }

// Before the scripts have started the message is ignored; afterwards the reset is requested
// through the panel hook with isHD false.
void SDKManager::ChangeAccount() {
    if (LuaManager::isStart) SDKPanelHooks::WillResetGame(false);
}

void SDKManager::PaySuccess(const std::string& _param) { CallScript("OnPaySuccess", _param); }
void SDKManager::PayFailed(const std::string& _errorCode) { CallScript("OnPayFailed", _errorCode); }
void SDKManager::PayError(const std::string& _errorCode) { CallScript("OnPayError", _errorCode); }
void SDKManager::OnConfirmExitGame() { (void)Util::CallMethod(kScriptModule, "ConfirmExitGame"); }
// Quits at once without a script call, unlike OnConfirmExitGame, which leaves the decision to the
// scripts, and OzkMultiExitGame, which passes the exit to the host's helper class.
void SDKManager::OnExitGameBack() { Application::Quit(); }
void SDKManager::OzkMultiExitGame() { HostBridge::Get().CallStatic(kSDKHelperClass, "ExitGame", {}); }
int SDKManager::ClickBackwards() { return SDKInterFace::ClickBackwards(); }

// Finds the handler by exact, case-sensitive name and answers whether the name was known.
bool SDKManager::OnMessage(std::string_view method, const std::optional<std::string>& arg) {
    using Text = void (SDKManager::*)(const std::string&);
    using Plain = void (SDKManager::*)();
    struct WithText {
        std::string_view name;
        Text fn;
    };
    struct WithNone {
        std::string_view name;
        Plain fn;
    };
    // The handler's signature decides its table. A new host message needs a row here or in kNone,
    // or OnMessage answers false for it.
    static constexpr WithText kText[] = {
        {"LoginBack", &SDKManager::LoginBack},
        {"TarnoLoginBack", &SDKManager::TarnoLoginBack},
        {"LoginBackFailed", &SDKManager::LoginBackFailed},
        {"LogOutBack", &SDKManager::LogOutBack},
        {"onAccountInvalid", &SDKManager::onAccountInvalid},
        {"CheckHasLoginBack", &SDKManager::CheckHasLoginBack},
        {"PaySuccess", &SDKManager::PaySuccess},
        {"PayFailed", &SDKManager::PayFailed},
        {"PayError", &SDKManager::PayError},
        {"TarnoQueryProductDetailBack", &SDKManager::TarnoQueryProductDetailBack},
    };
    static constexpr WithNone kNone[] = {
        {"ChangeAccount", &SDKManager::ChangeAccount},
        {"OnConfirmExitGame", &SDKManager::OnConfirmExitGame},
        {"OnExitGameBack", &SDKManager::OnExitGameBack},
        {"OzkMultiExitGame", &SDKManager::OzkMultiExitGame},
    };
    // A missing argument becomes an empty string: "PayFailed" sent without one calls OnPayFailed
    // with "".
    for (const auto& m : kText)
        if (m.name == method) {
            (this->*m.fn)(arg.value_or(std::string()));
            return true;
        }
    for (const auto& m : kNone)
        if (m.name == method) {
            (this->*m.fn)();
            return true;
        }
    // Kept out of the tables because it returns an int, which fits neither signature.
    if (method == "ClickBackwards") {
        (void)ClickBackwards();
        return true;
    }
    return false;
}

}  // namespace quendra::SDK
