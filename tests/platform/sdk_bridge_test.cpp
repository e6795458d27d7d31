// The account and payment bridge: host calls in argument order, host answers, host messages to
// the scripts, the back key, the error texts, and the login verification against quendra-devserver.
#include <gtest/gtest.h>

#include "devserver/devserver_process.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "net/common_use_config.h"
#include "net/http_temp.h"
#include "net/net_work_config.h"
#include "platform/sdk_error_text.h"
#include "platform/sdk_interface.h"
#include "platform/sdk_manager.h"
#include "platform/sdk_fixture.h"

namespace quendra::test {
namespace {

using nlohmann::json;
using SDK::SDKManager;
using Args = std::vector<std::string>;

TEST_F(SDKTest, ScriptOperationsCallTheHostWithTheirStringsInOrder) {
    CommonUseConfig::PlatformUID = "PUID";
    CommonUseConfig::everyParam = "EP";
    CommonUseConfig::UID = 42;
    SDKManager::Instance()->userData.username = "acct";
    struct Case {
        const char* lua;
        const char* method;  // nullptr: no host call
        Args args;
    };
    const Case cases[] = {
        {"SDK.SDKInterFace.Login()", "OpenLoginUI", {}},
        {"SDK.SDKInterFace.LoginYYB(1)", "OpenLoginQQ", {}},
        {"SDK.SDKInterFace.LoginYYB(2)", "OpenLoginWeChat", {}},
        {"SDK.SDKInterFace.LoginYYB(0)", "OpenLoginWeChat", {}},
        {"SDK.SDKInterFace.LogOut()", "LogOut", {}},
        {"SDK.SDKInterFace.CreateOzkAndroidRole('r1', 'n1')", "CreateRole", {"r1", "n1"}},
        {"SDK.SDKInterFace.CreateOzkMultiRole('r', 'n', 'g', 3, 't0', 't1')", "CreateRole", {"r", "n", "g", "3", "t0", "t1"}},
        {"SDK.SDKInterFace.SetRole('r', 'n', 'g', '4', 't0', 't1')", "SetRole", {"r", "n", "g", "4", "t0", "t1"}},
        {"SDK.SDKInterFace.LoadInOzkAndroidServer('r', 'n')", "LoadInServer", {"r", "n"}},
        {"SDK.SDKInterFace.LoadInOzkMultiServer()", "ChooseServer", {}},
        {"SDK.SDKInterFace.OzkMultiRoleLevelUp('t2')", "LevelUp", {"t2"}},
        {"SDK.SDKInterFace.PayOzkAndroid('rn', '1', '60', 'tid', 'tn', 'td', 'ex', 'url', 'sign', 'ios')", "Pay",
         {"acct", "rn", "1", "60", "tid", "tn", "td", "ex", "url", "sign"}},
        {"SDK.SDKInterFace.PayOzkMulti('1', 'tn', '60', 'tid', 'tag', 'ex')", "Pay", {"1", "tn", "60", "tid", "tag", "ex"}},
        {"SDK.SDKInterFace.TarnoPay('SC', 'role', '5', 'rm', 'pid', '60', '6.0', true)", "Pay",
         {"PUID", "EP", "42", "role", "5", "rm", "pid", "60", "6.0", "True"}},
        {"SDK.SDKInterFace.TarnoPay('SC', 'role', '5', 'rm', 'pid', '60', '6.0', false)", "Pay",
         {"PUID", "EP", "42", "role", "5", "rm", "pid", "60", "6.0", "False"}},
        {"SDK.SDKInterFace.TarnoCheckOrder('SC', 'role', '5')", "PayCheckOrder", {"PUID", "EP", "42", "role", "5"}},
        {"SDK.SDKInterFace.TarnoQueryProductDetail({'a', 'b', 'c'})", "PayProductDetail", {"a", "b", "c"}},
        {"SDK.SDKInterFace.TarnoTrackEvent('ev', 'role', '5', 'SC', 'srv')", "TrackEvent",
         {"ev", "PUID", "42", "role", "5", "EP", "srv"}},
        {"SDK.SDKInterFace.TarnoBindPhone('bound', 'SC')", "BindPhone", {"bound", "42", "EP", "PUID"}},
        {"SDK.SDKInterFace.TarnoMemberCenter('SC', 'srv', 'role', '5', 'v1')", "MemberCenter",
         {"PUID", "EP", "srv", "42", "role", "5"}},
        {"SDK.SDKInterFace.TarnoPlatformEntuty('SC', '5', 'role', 'rm', 'st')", "PlatformEntity",
         {"PUID", "EP", "42", "5", "role", "rm", "st"}},
        {"SDK.SDKInterFace.TarnoLoginRole('role', '5', 'SC', 'srv', 'v1')", "RoleLogin",
         {"PUID", "EP", "42", "srv", "5", "role"}},
        // Here the script's server code goes through.
        {"SDK.SDKInterFace.TarnoGlobalPush('SC', 'grp')", "GlobalPush", {"PUID", "SC", "42"}},
        {"SDK.SDKInterFace.TarnoGuildPush('SC', 'role', '5', 'srv', 'gid', true, false)", "GuildPush",
         {"PUID", "SC", "42", "gid", "srv", "5", "role", "True", "False"}},
        {"SDK.SDKInterFace.TarnoLocalPush('t', 'b', 'k', 30, 'p', 'id')", "LocalPush", {"t", "b", "k", "30", "p"}},
        {"SDK.JPushInterface.ActJPush({'x', 'y', 'z'})", "ActJPush", {"x", "y", "z"}},
        {"SDK.JPushInterface.AddLocalNotification({'n1', 'title'})", "AddLocalNotification", {"n1", "title"}},
        {"SDK.JPushInterface.RemoveLocalNotification('n1')", "RemoveLocalNotification", {"n1"}},
        {"SDK.JPushInterface.ClearAllNotifications()", "ClearAllNotifications", {}},
        {"Quendra.JPushManager.Instance:ActJPush({'w'})", "ActJPush", {"w"}},
        {"SDK.SDKInterFace.CreateSDKMgr()", nullptr, {}},
        {"SDK.SDKInterFace.OzkAndroidRoleLevelUp()", nullptr, {}},
        {"SDK.SDKInterFace.TarnoRoleLogout()", nullptr, {}},
        {"SDK.SDKInterFace.TarnoPromotionPay('0.99')", nullptr, {}},
        {"SDK.SDKInterFace.TarnoCustom()", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lua);
        const size_t before = bridge->calls().size();
        Run(c.lua);
        if (!c.method) {
            EXPECT_EQ(bridge->calls().size(), before);
            continue;
        }
        ASSERT_EQ(bridge->calls().size(), before + 1);
        const HostCall& call = bridge->calls().back();
        EXPECT_EQ(call.cls, kSDKHelperClass);
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.args, c.args);
    }
    EXPECT_NE(GameObject::Find("JPushObj"), nullptr);
}

TEST_F(SDKTest, HostAnswersReachTheScripts) {
    CommonUseConfig::serverId = 7;
    EXPECT_EQ(Eval("SDK.SDKInterFace.GetSDKType()").ToInteger(), 3);
    EXPECT_TRUE(Eval("SDK.SDKInterFace.CheckHasLogin()").ToBoolean());
    EXPECT_EQ(Eval("SDK.SDKInterFace.GetServerNum()").ToInteger(), 7);
    EXPECT_FALSE(Eval("SDK.SDKInterFace.IsIOS()").ToBoolean());
    EXPECT_EQ(Eval("SDK.SDKManager.OSType()").ToString(), "Android");
    EXPECT_EQ(Eval("SDK.SDKManager.CIType()").ToString(), "ci-9");
    EXPECT_EQ(Eval("SDK.SDKManager.GetVersion()").ToString(), "1.2.3");
    EXPECT_TRUE(Eval("SDK.SDKManager.CheckSDKVersion()").ToBoolean());
    // Only exactly "true" is a login.
    for (const char* answer : {"TRUE", "true ", "1", ""}) {
        bridge->profile()["SDKHelper"]["CheckHasLogin"] = answer;
        EXPECT_FALSE(SDK::SDKInterFace::CheckHasLogin()) << answer;
    }
    // The push id is asked of the host while the configuration has none, then kept.
    auto asked = [&] {
        return std::count_if(bridge->calls().begin(), bridge->calls().end(),
                             [](const HostCall& c) { return c.method == "GetPushRegisterId"; });
    };
    EXPECT_EQ(Eval("SDK.SDKInterFace.GetPushRegisterId()").ToString(), "push-7");
    EXPECT_EQ(Eval("SDK.SDKInterFace.GetPushRegisterId()").ToString(), "push-7");
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(CommonUseConfig::PushRegisterId, "push-7");
}

TEST_F(SDKTest, TheBridgeObjectIsMadeOnceAndOutlivesSceneLoads) {
    EXPECT_EQ(GameObject::Find("andriodObj"), nullptr);
    LuaValue first = Eval("SDK.SDKManager.Instance");
    SDKManager* mgrObj = SDKManager::Existing();
    ASSERT_NE(mgrObj, nullptr);
    EXPECT_EQ(mgrObj->gameObject()->name(), "andriodObj");
    EXPECT_TRUE(mgrObj->gameObject()->keepOnLoad());
    EXPECT_EQ(SDKManager::Instance(), mgrObj);
    EXPECT_TRUE(Eval("rawequal(SDK.SDKManager.Instance, SDK.SDKManager.singleton)").ToBoolean());
    EXPECT_TRUE(Eval("rawequal(Quendra.SDK.SDKManager, SDK.SDKManager)").ToBoolean());
}

TEST_F(SDKTest, HostMessagesReachTheScriptModule) {
    SDKManager::Instance();
    struct Case {
        const char* method;
        std::optional<std::string> arg;
        Args events;
    };
    const Case cases[] = {
        {"PaySuccess", "order-1", {"OnPaySuccess|order-1"}},
        {"PayFailed", "1000", {"OnPayFailed|1000"}},
        {"PayError", "7004", {"OnPayError|7004"}},
        {"LogOutBack", "bye", {"OnLogOutBack|bye"}},
        {"onAccountInvalid", "gone", {"OnAccountInvalid|gone"}},
        {"OnConfirmExitGame", std::nullopt, {"ConfirmExitGame"}},
        {"LoginBackFailed", "6002", {"OnLoginError|用户取消登陆"}},
        {"LoginBackFailed", "-10001", {"OnLoginError|JSon解析异常"}},
        {"LoginBackFailed", "12345", {}},
        {"LoginBackFailed", "the SDK said no", {"OnLoginError|the SDK said no"}},
        {"CheckHasLoginBack", "true", {}},
        {"TarnoQueryProductDetailBack", "[]", {}},
        {"ChangeAccount", std::nullopt, {}},
    };
    const long frame = static_cast<long>(Time::frameCount());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_TRUE(HostBridge::DeliverMessage(c.method, c.arg));
        Args expected;
        for (const auto& e : c.events) expected.push_back(At(e, frame));
        EXPECT_EQ(Events(), expected);
    }
    EXPECT_FALSE(HostBridge::DeliverMessage("NoSuchMessage"));
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(HostBridge::DeliverMessage("OnExitGameBack"));
    EXPECT_TRUE(Application::quitRequested());
    Application::Reset();
    const size_t before = bridge->calls().size();
    EXPECT_TRUE(HostBridge::DeliverMessage("OzkMultiExitGame"));
    ASSERT_EQ(bridge->calls().size(), before + 1);
    EXPECT_EQ(bridge->calls().back().method, "ExitGame");
}

TEST_F(SDKTest, ChangeAccountResetsTheGameOnlyOnceTheScriptsRun) {
    SDKManager::Instance();
    LuaManager::isStart = false;
    HostBridge::DeliverMessage("ChangeAccount");
    EXPECT_TRUE(resets.empty());
    LuaManager::isStart = true;
    HostBridge::DeliverMessage("ChangeAccount");
    EXPECT_EQ(resets, std::vector<bool>{false});
}

TEST_F(SDKTest, BackKey) {
    SDKManager::Instance();
    struct Case {
        const char* name;
        bool started;
        int creating;         // panels being created
        const char* answer;   // the scripts' Backwards result (Lua)
        int result;
        std::optional<int> host;  // KeyCodeResult's argument; none: the host is not told
        int scriptCalls;
    };
    const Case cases[] = {
        {"before the scripts start", false, 0, "0", 1, 1, 0},
        {"a panel being created", true, 1, "1", 0, std::nullopt, 0},
        {"the scripts answer 1", true, 0, "1", 1, 1, 1},
        {"the scripts answer 0", true, 0, "0", 0, 0, 1},
        {"numeric text", true, 0, "'2'", 2, 2, 1},
        {"no answer", true, 0, "nil", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host's message, and the scripts' own call (which needs started scripts).
        for (bool fromHost : {true, false}) {
            if (!fromHost && !c.started) continue;
            LuaManager::isStart = c.started;
            openCnt = c.creating;
            Run(std::string("backCalls = 0 backAnswer = ") + c.answer);
            const size_t before = bridge->calls().size();
            if (fromHost) {
                EXPECT_TRUE(HostBridge::DeliverMessage("ClickBackwards"));
            } else {
                Run("result = SDK.SDKInterFace.ClickBackwards()");
                EXPECT_EQ(Eval("result").ToInteger(), c.result);
            }
            EXPECT_EQ(Eval("backCalls").ToInteger(), c.scriptCalls);
            if (!c.host) {
                EXPECT_EQ(bridge->calls().size(), before);
                continue;
            }
            ASSERT_EQ(bridge->calls().size(), before + 1);
            EXPECT_EQ(bridge->calls().back().cls, kMainActivityClass);
            EXPECT_EQ(bridge->calls().back().method, "KeyCodeResult");
            EXPECT_EQ(bridge->calls().back().args, Args{std::to_string(*c.host)});
        }
    }
}

TEST_F(SDKTest, ErrorTextsAndIntegerReplies) {
    struct Text {
        int code;
        const char* text;
    };
    const Text texts[] = {{1000, "支付失败"},
                          {2001, "服务器返回数据异常/网络未连接"},
                          {3001, "用户未登录或登陆已超时"},
                          {3002, "用户未登录或登陆已超时"},
                          {7005, "UID不统一，支付失败"},
                          {500023, "密码错误"},
                          {500019, "用户名不存在"},
                          {600000, "服务器请求配置错误"},
                          {-2, "无效的登录Token(登录已过期)"},
                          {-400, "请求错误(参数不合法,请求方式不正确)"},
                          {-10001, "JSon解析异常"},
                          {0, ""},
                          {4, ""},
                          {500001, ""}};
    for (const auto& t : texts) EXPECT_EQ(SDK::SDKInterFace::GetErrorDesc(t.code), t.text) << t.code;
    EXPECT_EQ(Eval("SDK.SDKInterFace.GetErrorDesc(-2)").ToString(), "无效的登录Token(登录已过期)");

    struct Reply {
        const char* text;
        std::optional<int> value;
    };
    const Reply replies[] = {{"0", 0},          {"-2", -2},          {"+5", 5},           {" 7\n", 7},
                             {"", std::nullopt}, {"abc", std::nullopt}, {"1.5", std::nullopt}, {"+-5", std::nullopt},
                             {"4 4", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto& r : replies) EXPECT_EQ(SDK::ParseIntegerText(r.text), r.value) << '"' << r.text << '"';
}

// The login verification: the host's record is posted to the login server, whose reply reaches
// the scripts on the frame after it arrived.
class LoginTest : public SDKTest {
protected:
    static constexpr const char* kToken = "tok-SECRET-55";
    std::string Record(const std::string& uid) {
        return json{{"uid", uid},           {"channelUid", "cu-1"},   {"username", "acct"},
                    {"access_token", kToken}, {"platformId", "pf-2"},   {"channelId", "ch-3"},
                    {"pushRegisterId", "push-4"}, {"timestamp", "1700000000"}, {"refresh_token", "refresh-SECRET"}}
            .dump();
    }
    // The frame the outcome was handed over in: the post has ended before it, and nothing reached
    // the scripts while no frame ran.
    long DeliverAndAnswer(const char* message, const std::string& record) {
        EXPECT_TRUE(HostBridge::DeliverMessage(message, record));
        EXPECT_TRUE(WaitForIdleWorkers());
        EXPECT_TRUE(Events(false).empty());
        Frames(1);
        return static_cast<long>(Time::frameCount());
    }
    void NoTokenLogged(const LogCapture& log) {
        for (const auto& line : log.Texts()) {
            EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        }
    }
};

TEST_F(LoginTest, ReplyZeroTellsTheScriptsTheAccountThenTheSuccess) {
    DevServerProcess server(json{{"login", {{"accounts", {"1001"}}}}});
    ASSERT_TRUE(server.ok());
    CommonUseConfig::WebUrl = server.base();
    SDKManager::Instance();
    LogCapture log;
    const long frame = DeliverAndAnswer("LoginBack", Record("1001"));
    EXPECT_EQ(Events(), (Args{At("SetPlatformId|pf-2", frame), At("SetPlatformUID|1001", frame),
                              At("SetChannelId|ch-3", frame), At("SetPushRegisterId|push-4", frame),
                              At("OnLoginSuccess", frame)}));
    EXPECT_EQ(NetWorkConfig::token, kToken);
    EXPECT_EQ(CommonUseConfig::PlatformId, "pf-2");
    EXPECT_EQ(CommonUseConfig::PlatformUID, "1001");
    EXPECT_EQ(CommonUseConfig::ChannelId, "ch-3");
    EXPECT_EQ(CommonUseConfig::channelUID, "cu-1");
    EXPECT_EQ(CommonUseConfig::PushRegisterId, "push-4");
    EXPECT_EQ(CommonUseConfig::timestamp, "") << "only the Tarno login copies the time stamp";
    EXPECT_EQ(Eval("SDK.SDKManager.Instance.userData.username").ToString(), "acct");
    EXPECT_EQ(Eval("SDK.SDKManager.Instance.loginResult").ToString(), "");
    const Args expected = {"palloMult 登陆SDK返回", "palloMult userData.serverAddr = " + server.base() + "LoginServer/Login",
                           "palloMult 登陆SDK返回 end", "palloMult 登陆服返回 result = 0"};
    for (const auto& line : expected) EXPECT_EQ(log.Count(line), 1u) << line;
    NoTokenLogged(log);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests(), Args{"POST /LoginServer/Login"});
}

TEST_F(LoginTest, TarnoLoginCopiesTheTimeStampAndNotTheChannelUser) {
    DevServerProcess server(json{{"login", {{"accounts", {"1001"}}}}});
    ASSERT_TRUE(server.ok());
    CommonUseConfig::WebUrl = server.base();
    SDKManager::Instance();
    LogCapture log;
    const long frame = DeliverAndAnswer("TarnoLoginBack", Record("1001"));
    EXPECT_EQ(Events().back(), At("OnLoginSuccess", frame));
    EXPECT_EQ(CommonUseConfig::timestamp, "1700000000");
    EXPECT_EQ(CommonUseConfig::channelUID, "0");
    EXPECT_FALSE(log.Contains("palloMult 登陆SDK返回"));
    EXPECT_TRUE(log.Contains("Tarno userData.serverAddr = " + server.base() + "LoginServer/Login"));
    EXPECT_TRUE(log.Contains("Tarno 登陆SDK返回 end"));
    NoTokenLogged(log);
}

TEST_F(LoginTest, OtherRepliesAndFailedRequests) {
    struct Case {
        const char* name;
        json login;        // the devserver's login section; null: nobody listens
        Args events;
        const char* logged;
    };
    const Case cases[] = {
        {"expired token", json{{"accounts", json::array()}, {"error_code", -2}},
         {"OnLoginError|无效的登录Token(登录已过期)"}, "palloMult 登陆服返回 result = -2"},
        {"a code without a text", json{{"accounts", json::array()}, {"error_code", 4}}, {},
         "palloMult 登陆服返回 result = 4"},
        {"not a number", json{{"accounts", json::array()}, {"error_code", "busy"}}, {},
         "palloMult 登陆服返回 result = busy"},
        // A request that fails is a network error to the scripts, not silence.
        {"nobody listens", nullptr, {"OnLoginError|服务器返回数据异常/网络未连接"}, "Status:ConnectFailure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<DevServerProcess> server;
        if (!c.login.is_null()) {
            server.emplace(json{{"login", c.login}});
            ASSERT_TRUE(server->ok());
            CommonUseConfig::WebUrl = server->base();
        } else {
            CommonUseConfig::WebUrl = "http://127.0.0.1:1/";
        }
        SDKManager::Instance();
        LogCapture log;
        const long frame = DeliverAndAnswer("LoginBack", Record("1001"));
        Args expected;
        for (const auto& e : c.events) expected.push_back(At(e, frame));
        EXPECT_EQ(Events(), expected);
        EXPECT_EQ(log.Count(c.logged), 1u);
        Frames(3);
        EXPECT_TRUE(Events().empty()) << "each outcome is handled once";
        NoTokenLogged(log);
    }
}

TEST_F(LoginTest, ARecordThatDoesNotParseIsLoggedAndIgnored) {
    SDKManager* bridgeObj = SDKManager::Instance();
    bridgeObj->userData.uid = "before";
    NetWorkConfig::token = "old";
    const char* records[] = {R"({"uid": "1", "access_token": "tok-SECRET-1")", "[1, 2]", "",
                             R"({"uid": {"nested": 1}, "access_token": "tok-SECRET-2"})", "SECRET"};
    for (const char* record : records) {
        SCOPED_TRACE(record);
        LogCapture log;
        EXPECT_TRUE(HostBridge::DeliverMessage("LoginBack", std::string(record)));
        EXPECT_EQ(bridgeObj->userData.uid, "before");
        EXPECT_EQ(NetWorkConfig::token, "old");
        EXPECT_FALSE(HttpTemp::HasPendingPosts()) << "nothing is posted";
        EXPECT_TRUE(log.ContainsPart("palloMult login record ignored ("));
        NoTokenLogged(log);
    }
    Frames(2);
    EXPECT_TRUE(Events().empty());
}

TEST_F(LoginTest, ScriptsMaySendTheVerificationResultThemselves) {
    SDKManager::Instance();
    Run("SDK.SDKInterFace.LoginBack('-404')");
    EXPECT_EQ(Events(), Args{At("OnLoginError|请求的内容不存在", static_cast<long>(Time::frameCount()))});
}

}  // namespace
}  // namespace quendra::test
