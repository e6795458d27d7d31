// The scripts' account and payment operations: host calls in argument order, the verification
// outcome and the back key.
#include "platform/sdk_interface.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "net/common_use_config.h"
#include "platform/sdk_error_text.h"
#include "platform/sdk_manager.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"

namespace quendra::SDK {
namespace {

// Turns script requests for login, roles, payment and push into static calls on the host's helper
// class. Host sends a method name and a list of strings, so numbers and flags become text first,
// and the compiler checks neither the name nor the count or order of the values. Account values
// are read from CommonUseConfig or the manager's user data at the moment of the call, so they must
// be set by then. The login result arrives separately through LoginBack, and the back key is
// settled by asking the scripts.
void Host(const char* method, std::vector<std::string> args = {}) {
    HostBridge::Get().CallStatic(kSDKHelperClass, method, args);
}
std::string UID() { return std::to_string(CommonUseConfig::UID); }
// The host is sent these capitalised words, whereas CheckHasLogin accepts nothing but a lowercase
// "true" from it.
const char* TrueFalse(bool v) { return v ? "True" : "False"; }

// The scripts' answer to the back key: the first result as an integer (a number or numeric text).
std::optional<int> FirstInteger(const std::optional<Util::CallResults>& results) {
    if (!results || results->empty()) return std::nullopt;
    const LuaValue& v = results->front();
    if (v.IsNumber()) {
        // Compared in 64 bits before narrowing, so 3000000000 gives no answer instead of wrapping
        // to a negative int.
        const int64_t n = v.ToInteger();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    // Text follows the same strict rules as the login code: " 1 " gives 1, while "1.5" gives no
    // answer.
    if (const std::string* s = v.AsString()) return ParseIntegerText(*s);
    return std::nullopt;
}

}  // namespace

int SDKInterFace::GetServerNum() { return CommonUseConfig::serverId; }

int SDKInterFace::GetSDKType() { return HostBridge::Get().CallStaticInt(kSDKHelperClass, "GetNowSDKType"); }

void SDKInterFace::Login() { Host("OpenLoginUI"); }

// Only 1 opens the QQ login; every other value, 0 and negatives included, opens WeChat.
void SDKInterFace::LoginYYB(int type) { Host(type == 1 ? "OpenLoginQQ" : "OpenLoginWeChat"); }

// Reads the login server's reply as a code: 0 is success and any other integer a failure. Text
// that is no integer ends at the first return, with neither outcome passed on.
void SDKInterFace::LoginBack(const std::string& result) {
    Log::Error("palloMult 登陆服返回 result = " + result);
    auto code = ParseIntegerText(result);
    if (!code) return;
    SDKManager* mgr = SDKManager::Instance();
    if (*code != 0) {
        // The code is written anew from the parsed number, so a reply of " +7" arrives as "7".
        if (mgr) mgr->LoginBackFailed(std::to_string(*code));
        return;
    }
    // A copy, so the calls below all use one snapshot even if a script changes the manager's data
    // in between. OnLoginSuccess has to come last, because the module is handed its platform,
    // user, channel and push ids by the calls before it.
    const SDKUserData d = SDKManager::UserData();
    const char* m = SDKManager::kScriptModule;
    (void)Util::CallMethod(m, "SetPlatformId", d.platformId);
    (void)Util::CallMethod(m, "SetPlatformUID", d.uid);
    (void)Util::CallMethod(m, "SetChannelId", d.channelId);
    (void)Util::CallMethod(m, "SetPushRegisterId", d.pushRegisterId);
    (void)Util::CallMethod(m, "OnLoginSuccess");
}

bool SDKInterFace::CheckHasLogin() {
    return HostBridge::Get().CallStaticString(kSDKHelperClass, "CheckHasLogin") == "true";
}

// Settles a back key press. Before the scripts have started the answer is 1; after that
// UIManager.Backwards decides, and its integer goes both to the main activity and to the caller.
// An answer of "2" gives 2, while no result or a table gives 0 after a warning. While a panel is
// opening, the method returns 0 early, without calling KeyCodeResult.
int SDKInterFace::ClickBackwards() {
    int result = 1;
    if (LuaManager::isStart) {
        // A panel on its way would be left half made: the key waits until it is done.
        if (SDKPanelHooks::OpenCnt() > 0) return 0;
        auto answer = FirstInteger(Util::CallMethod("UIManager", "Backwards"));
        if (!answer) Log::Warning("UIManager.Backwards gave no integer; the back key answers 0");
        result = answer.value_or(0);
    }
    HostBridge::Get().CallStaticInt1(kMainActivityClass, "KeyCodeResult", result);
    return result;
}

void SDKInterFace::LogOut() { Host("LogOut"); }

void SDKInterFace::CreateOzkAndroidRole(const std::string& role_id, const std::string& role_name) {
    // CreateOzkMultiRole calls the same host method with six strings, so the caller has to choose
    // the form that its host expects.
    Host("CreateRole", {role_id, role_name});
}

void SDKInterFace::CreateOzkMultiRole(const std::string& roleId, const std::string& roleName,
                                      const std::string& gangName, const std::string& roleLv,
                                      const std::string& createTime, const std::string& lvUpTime) {
    Host("CreateRole", {roleId, roleName, gangName, roleLv, createTime, lvUpTime});
}

void SDKInterFace::SetRole(const std::string& roleId, const std::string& roleName, const std::string& gangName,
                           const std::string& roleLv, const std::string& createTime, const std::string& lvUpTime) {
    Host("SetRole", {roleId, roleName, gangName, roleLv, createTime, lvUpTime});
}

void SDKInterFace::LoadInOzkAndroidServer(const std::string& role_id, const std::string& role_name) {
    Host("LoadInServer", {role_id, role_name});
}

void SDKInterFace::LoadInOzkMultiServer() { Host("ChooseServer"); }

void SDKInterFace::OzkMultiRoleLevelUp(const std::string& lvUpTime) { Host("LevelUp", {lvUpTime}); }

void SDKInterFace::OnExitGameBack() { Application::Quit(); }

void SDKInterFace::PayOzkAndroid(const std::string& _roleName, const std::string& _rNum, const std::string& _gNum,
                                 const std::string& _tradeId, const std::string& _tradeName,
                                 const std::string& _tradeDesc, const std::string& _extendInfo,
                                 const std::string& _notifyUrl, const std::string& _orderSign,
                                 const std::string& iOSItemId) {
    // Ten strings, led by the user name from the manager's data, which the caller does not supply.
    // PayOzkMulti sends six to the same "Pay", and TarnoPay ten with other meanings, so a change
    // to one list must not be copied to the others.
    Host("Pay", {SDKManager::UserData().username, _roleName, _rNum, _gNum, _tradeId, _tradeName, _tradeDesc,
                 _extendInfo, _notifyUrl, _orderSign});
}

void SDKInterFace::PayOzkMulti(const std::string& _rNum, const std::string& _tradeName, const std::string& _gNum,
                               const std::string& _tradeId, const std::string& _tradeTag,
                               const std::string& _extendInfo) {
    Host("Pay", {_rNum, _tradeName, _gNum, _tradeId, _tradeTag, _extendInfo});
}

std::string SDKInterFace::GetPushRegisterId() {
    // A non-empty id is kept and the host is not asked again while it stays set. An empty answer
    // does not count as cached, so the next call asks once more.
    if (CommonUseConfig::PushRegisterId.empty())
        CommonUseConfig::PushRegisterId = HostBridge::Get().CallStaticString(kSDKHelperClass, "GetPushRegisterId");
    return CommonUseConfig::PushRegisterId;
}

void SDKInterFace::TarnoPay(const std::string& serverCode, const std::string& roleName, const std::string& roleLevel,
                            const std::string& remark, const std::string& productId, const std::string& payStone,
                            const std::string& payMoney, bool isGoogle) {
    // The platform UID, everyParam and the UID come from the shared configuration and lead the
    // list. The caller's values follow, with isGoogle last as "True" or "False".
    Host("Pay", {CommonUseConfig::PlatformUID, CommonUseConfig::everyParam, UID(), roleName, roleLevel, remark,
                 productId, payStone, payMoney, TrueFalse(isGoogle)});
}

void SDKInterFace::TarnoCheckOrder(const std::string& serverCode, const std::string& roleName,
                                   const std::string& roleLevel) {
    // The same five strings, in the same order, that open the list in TarnoPay.
    Host("PayCheckOrder", {CommonUseConfig::PlatformUID, CommonUseConfig::everyParam, UID(), roleName, roleLevel});
}

void SDKInterFace::TarnoQueryProductDetail(const std::vector<std::string>& productIds) {
    // Each product id becomes a host argument of its own, so the count varies, and an empty list
    // still makes the call, with no arguments.
    Host("PayProductDetail", productIds);
}

void SDKInterFace::TarnoTrackEvent(const std::string& eventCode, const std::string& roleName,
                                   const std::string& roleLevel, const std::string& serverCode,
                                   const std::string& serverName) {
    Host("TrackEvent", {eventCode, CommonUseConfig::PlatformUID, UID(), roleName, roleLevel,
                        CommonUseConfig::everyParam, serverName});
}

void SDKInterFace::TarnoBindPhone(const std::string& bindstate, const std::string& serverCode) {
    // The account values run in the reverse of their order in TarnoPay: UID, everyParam, then the
    // platform UID.
    Host("BindPhone", {bindstate, UID(), CommonUseConfig::everyParam, CommonUseConfig::PlatformUID});
}

void SDKInterFace::TarnoMemberCenter(const std::string& serverCode, const std::string& serverName,
                                     const std::string& roleName, const std::string& roleLevel,
                                     const std::string& vipLevel) {
    Host("MemberCenter", {CommonUseConfig::PlatformUID, CommonUseConfig::everyParam, serverName, UID(), roleName,
                          roleLevel});
}

void SDKInterFace::TarnoPlatformEntuty(const std::string& serverCode, const std::string& roleLevel,
                                       const std::string& roleName, const std::string& remark,
                                       const std::string& PlatformState) {
    // The level goes before the name here, in RoleLogin and in GuildPush, but after it in
    // TarnoPay, PayCheckOrder, TrackEvent and MemberCenter. Both are strings, so a swap compiles
    // without complaint.
    Host("PlatformEntity", {CommonUseConfig::PlatformUID, CommonUseConfig::everyParam, UID(), roleLevel, roleName,
                            remark, PlatformState});
}

void SDKInterFace::TarnoLoginRole(const std::string& roleName, const std::string& roleLevel,
                                  const std::string& serverCode, const std::string& serverName,
                                  const std::string& vipLevel) {
    Host("RoleLogin", {CommonUseConfig::PlatformUID, CommonUseConfig::everyParam, UID(), serverName, roleLevel,
                       roleName});
}

void SDKInterFace::TarnoGlobalPush(const std::string& serverCode, const std::string& groupName) {
    // The second string is the caller's server code, as in GuildPush; TarnoPay and RoleLogin put
    // everyParam in that place.
    Host("GlobalPush", {CommonUseConfig::PlatformUID, serverCode, UID()});
}

void SDKInterFace::TarnoGuildPush(const std::string& serverCode, const std::string& roleName,
                                  const std::string& roleLevel, const std::string& serverName,
                                  const std::string& guildId, bool quit, bool notice) {
    Host("GuildPush", {CommonUseConfig::PlatformUID, serverCode, UID(), guildId, serverName, roleLevel, roleName,
                       TrueFalse(quit), TrueFalse(notice)});
}

void SDKInterFace::TarnoLocalPush(const std::string& title, const std::string& body, const std::string& key,
                                  long long waitTime, const std::string& pushType, const std::string& localId) {
    // The wait is sent as decimal text without any unit conversion: 60 goes out as "60".
    Host("LocalPush", {title, body, key, std::to_string(waitTime), pushType});
}

// Copies the table's view into a string of its own; a code the table does not hold, such as 0,
// gives an empty string.
std::string SDKInterFace::GetErrorDesc(int _errorCode) { return std::string(LoginErrorText(_errorCode)); }

}  // namespace quendra::SDK
