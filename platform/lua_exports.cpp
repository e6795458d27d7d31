// Script exports of the platform services: the video tool, the account and payment bridge, push,
// the web view and sharing.
#include "platform/exports.h"

#include <string>
#include <vector>

#include "engine/lua/binding.h"
#include "platform/jpush_manager.h"
#include "platform/sdk_interface.h"
#include "platform/sdk_manager.h"
#include "platform/share_manager.h"
#include "platform/vedie_enum.h"
#include "platform/vedio_tool.h"
#include "platform/web_view_ui_manager.h"

namespace quendra {
namespace {

// Binds the native platform classes to the names scripts use for them. Each opener describes a
// group of classes to the Lua state through chained binding calls, and open_platform runs the
// openers in turn. The quoted strings are what scripts depend on, while the member pointers and
// lambdas are the native side, so a C++ member can be renamed freely as long as its string stays.
// Odd spellings such as "Vedio" or "SDKInterFace" are therefore part of the script interface.
void OpenVideo(LuaState& L) {
    using Vedio::VedieEnum;
    using Vedio::VedioTool;
    // The values are taken from VedieEnum, so a changed number there reaches scripts without an
    // edit here, but a new member stays unknown to them until it is listed.
    Enum(L, "Vedio", "VedieEnum")
        .value("PV", VedieEnum::PV)
        .value("DrawCard", VedieEnum::DrawCard)
        .value("Prophesy", VedieEnum::Prophesy)
        .value("LightEnd", VedieEnum::LightEnd)
        .value("OpenEyes", VedieEnum::OpenEyes)
        .value("FirstInPvp", VedieEnum::FirstInPvp)
        .value("FirstInSL", VedieEnum::FirstInSL);
    // isRet is bound with a getter alone, so scripts are given no setter for it, while delayed is
    // bound by member pointer. OnApplicationPause is the script name of OnAppPause, so look for
    // both names when changing it.
    ObjectClass<VedioTool, Component>(L, "Vedio", "VedioTool")
        .field("delayed", &VedioTool::delayed)
        .property("isRet", [](const VedioTool& t) { return t.isRet; })
        .staticFunction("PlayVedio",
                        [](int type, float delayed, LuaFunction f) { VedioTool::PlayVedio(type, delayed, std::move(f)); })
        .staticFunction("PlayVedioWithName",
                        [](const std::string& name, int type, LuaFunction f) {
                            // The argument order differs from PlayVedio: the name comes first,
                            // then the type, and there is no delay. The function arrives by value
                            // and is moved on, so the lambda keeps no holder of its own.
                            VedioTool::PlayVedioWithName(name, type, std::move(f));
                        })
        .staticFunction("OnApplicationPause", &VedioTool::OnAppPause);
    // This class is bound under "Quendra", not under "Vedio" like the others in this opener.
    // Reading Instance runs ShareManager::Instance() each time and wraps the pointer in a Ref, as
    // the other component getters here do.
    ObjectClass<ShareManager, Component>(L, "Quendra", "ShareManager")
        .staticProperty("Instance", [] { return Ref<ShareManager>(ShareManager::Instance()); })
        .field("picPath", &ShareManager::picPath)
        .method("ShareWXFriends", [](ShareManager& m, LuaFunction f) { m.ShareWXFriends(std::move(f)); })
        .method("ShareWXMoments", [](ShareManager& m, LuaFunction f) { m.ShareWXMoments(std::move(f)); })
        .method("ShareSinaWeibo", [](ShareManager& m, LuaFunction f) { m.ShareSinaWeibo(std::move(f)); });
}

void OpenAccounts(LuaState& L) {
    using SDK::SDKInterFace;
    using SDK::SDKManager;
    using SDK::SDKUserData;
    // Bound ahead of SDKManager, whose UserData property returns such a record. The constructor
    // lets a script make a record of its own and fill it in. The fields are listed by hand, so one
    // added to the struct stays out of the scripts' reach until it is added here.
    Class<SDKUserData>(L, "SDK", "SDKUserData")
        .constructor<>()
        .field("uid", &SDKUserData::uid)
        .field("channelUid", &SDKUserData::channelUid)
        .field("username", &SDKUserData::username)
        .field("access_token", &SDKUserData::access_token)
        .field("expire_times", &SDKUserData::expire_times)
        .field("refresh_token", &SDKUserData::refresh_token)
        .field("nickname", &SDKUserData::nickname)
        .field("platformId", &SDKUserData::platformId)
        .field("channelId", &SDKUserData::channelId)
        .field("serverAddr", &SDKUserData::serverAddr)
        .field("pushRegisterId", &SDKUserData::pushRegisterId)
        .field("timestamp", &SDKUserData::timestamp);
    // The UserData lambda returns by value, so a script gets a copy: setting uid on it leaves the
    // manager's record as it was. Instance and singleton run different calls, Instance() and
    // Existing(), so one should not be swapped for the other without checking both.
    ObjectClass<SDKManager, Component>(L, "SDK", "SDKManager")
        .staticProperty("Instance", [] { return Ref<SDKManager>(SDKManager::Instance()); })
        .staticProperty("singleton", [] { return Ref<SDKManager>(SDKManager::Existing()); })
        .staticProperty("UserData", [] { return SDKManager::UserData(); })
        .staticFunction("OSType", &SDKManager::OSType)
        .staticFunction("CIType", &SDKManager::CIType)
        .staticFunction("GetVersion", &SDKManager::GetVersion)
        .staticFunction("CheckSDKVersion", &SDKManager::CheckSDKVersion)
        .field("userData", &SDKManager::userData)
        .field("loginResult", &SDKManager::loginResult)
        .method("LoginBack", &SDKManager::LoginBack)
        .method("TarnoLoginBack", &SDKManager::TarnoLoginBack)
        .method("LoginBackFailed", &SDKManager::LoginBackFailed)
        .method("LogOutBack", &SDKManager::LogOutBack)
        .method("onAccountInvalid", &SDKManager::onAccountInvalid)
        .method("CheckHasLoginBack", &SDKManager::CheckHasLoginBack)
        .method("ChangeAccount", &SDKManager::ChangeAccount)
        .method("PaySuccess", &SDKManager::PaySuccess)
        .method("PayFailed", &SDKManager::PayFailed)
        .method("PayError", &SDKManager::PayError)
        .method("TarnoQueryProductDetailBack", &SDKManager::TarnoQueryProductDetailBack)
        .method("OnConfirmExitGame", &SDKManager::OnConfirmExitGame)
        .method("OnExitGameBack", &SDKManager::OnExitGameBack)
        .method("OzkMultiExitGame", &SDKManager::OzkMultiExitGame)
        .method("ClickBackwards", &SDKManager::ClickBackwards);
    // Scripts call these on the class itself, with no object. The member pointers expose the C++
    // parameter lists as they stand, so reordering parameters changes the script interface, and
    // between strings it does so without any error. TarnoCheckOrder, for instance, takes the
    // server code first, while TarnoLoginRole takes it third. LoginBack, ClickBackwards and
    // OnExitGameBack are also bound on SDKManager, there as methods that need an instance.
    Class<SDKInterFace>(L, "SDK", "SDKInterFace")
        .staticFunction("CreateSDKMgr", &SDKInterFace::CreateSDKMgr)
        .staticFunction("GetServerNum", &SDKInterFace::GetServerNum)
        .staticFunction("GetSDKType", &SDKInterFace::GetSDKType)
        .staticFunction("IsIOS", &SDKInterFace::IsIOS)
        .staticFunction("Login", &SDKInterFace::Login)
        .staticFunction("LoginYYB", &SDKInterFace::LoginYYB)
        .staticFunction("LoginBack", &SDKInterFace::LoginBack)
        .staticFunction("CheckHasLogin", &SDKInterFace::CheckHasLogin)
        .staticFunction("ClickBackwards", &SDKInterFace::ClickBackwards)
        .staticFunction("LogOut", &SDKInterFace::LogOut)
        .staticFunction("CreateOzkAndroidRole", &SDKInterFace::CreateOzkAndroidRole)
        .staticFunction("CreateOzkMultiRole", &SDKInterFace::CreateOzkMultiRole)
        .staticFunction("SetRole", &SDKInterFace::SetRole)
        .staticFunction("LoadInOzkAndroidServer", &SDKInterFace::LoadInOzkAndroidServer)
        .staticFunction("LoadInOzkMultiServer", &SDKInterFace::LoadInOzkMultiServer)
        .staticFunction("OzkAndroidRoleLevelUp", &SDKInterFace::OzkAndroidRoleLevelUp)
        .staticFunction("OzkMultiRoleLevelUp", &SDKInterFace::OzkMultiRoleLevelUp)
        .staticFunction("OnExitGameBack", &SDKInterFace::OnExitGameBack)
        .staticFunction("PayOzkAndroid", &SDKInterFace::PayOzkAndroid)
        .staticFunction("PayOzkMulti", &SDKInterFace::PayOzkMulti)
        .staticFunction("GetPushRegisterId", &SDKInterFace::GetPushRegisterId)
        .staticFunction("TarnoPay", &SDKInterFace::TarnoPay)
        .staticFunction("TarnoCheckOrder", &SDKInterFace::TarnoCheckOrder)
        .staticFunction("TarnoQueryProductDetail", &SDKInterFace::TarnoQueryProductDetail)
        .staticFunction("TarnoTrackEvent", &SDKInterFace::TarnoTrackEvent)
        .staticFunction("TarnoBindPhone", &SDKInterFace::TarnoBindPhone)
        .staticFunction("TarnoMemberCenter", &SDKInterFace::TarnoMemberCenter)
        .staticFunction("TarnoPlatformEntuty", &SDKInterFace::TarnoPlatformEntuty)
        .staticFunction("TarnoLoginRole", &SDKInterFace::TarnoLoginRole)
        .staticFunction("TarnoRoleLogout", &SDKInterFace::TarnoRoleLogout)
        .staticFunction("TarnoPromotionPay", &SDKInterFace::TarnoPromotionPay)
        .staticFunction("TarnoCustom", &SDKInterFace::TarnoCustom)
        .staticFunction("TarnoGlobalPush", &SDKInterFace::TarnoGlobalPush)
        .staticFunction("TarnoGuildPush", &SDKInterFace::TarnoGuildPush)
        .staticFunction("TarnoLocalPush", &SDKInterFace::TarnoLocalPush)
        .staticFunction("GetErrorDesc", &SDKInterFace::GetErrorDesc);
}

void OpenPush(LuaState& L) {
    using SDK::JPushInterface;
    // The static route to the push requests: each call looks up the manager itself and does
    // nothing if none can be made, so a script has no null to handle.
    Class<JPushInterface>(L, "SDK", "JPushInterface")
        .staticFunction("ActJPush", &JPushInterface::ActJPush)
        .staticFunction("AddLocalNotification", &JPushInterface::AddLocalNotification)
        .staticFunction("RemoveLocalNotification", &JPushInterface::RemoveLocalNotification)
        .staticFunction("ClearAllNotifications", &JPushInterface::ClearAllNotifications);
    // The same four requests on the component. Reading Instance creates the "JPushObj" object when
    // there is none, so even a script that merely tests the property has that effect.
    ObjectClass<JPushManager, Component>(L, "Quendra", "JPushManager")
        .staticProperty("Instance", [] { return Ref<JPushManager>(JPushManager::Instance()); })
        .method("ActJPush", &JPushManager::ActJPush)
        .method("AddLocalNotification", &JPushManager::AddLocalNotification)
        .method("RemoveLocalNotification", &JPushManager::RemoveLocalNotification)
        .method("ClearAllNotifications", &JPushManager::ClearAllNotifications);
}

void OpenWebView(LuaState& L) {
    using WebView::WebViewUIManager;
    // aTop, aLeft, aBottom and aRight are declared a second time for the component registry in
    // RegisterPlatformComponents. The two lists are independent, so a renamed or added value has
    // to be changed in both. _webView and _errorMessage have getters only, which leaves scripts no
    // way to replace them through this binding.
    ObjectClass<WebViewUIManager, Component>(L, "WebView", "WebViewUIManager")
        .property("_webView", [](const WebViewUIManager& m) { return m._webView; })
        .property("_errorMessage", [](const WebViewUIManager& m) { return m._errorMessage; })
        .field("aTop", &WebViewUIManager::aTop)
        .field("aLeft", &WebViewUIManager::aLeft)
        .field("aBottom", &WebViewUIManager::aBottom)
        .field("aRight", &WebViewUIManager::aRight)
        .method("Init", &WebViewUIManager::Init)
        .method("GoForward", &WebViewUIManager::GoForward)
        .method("GoBack", &WebViewUIManager::GoBack)
        .method("CanGoForward", &WebViewUIManager::CanGoForward)
        .method("CanGoBack", &WebViewUIManager::CanGoBack)
        .method("ReLoad", &WebViewUIManager::ReLoad);
}

}  // namespace

// Has to run on a Lua state before scripts there use these classes. No opener refers to a class
// bound by another, so a new group can be added at any place in the sequence.
void open_platform(LuaState& L) {
    OpenVideo(L);
    OpenAccounts(L);
    OpenPush(L);
    OpenWebView(L);
}

}  // namespace quendra
