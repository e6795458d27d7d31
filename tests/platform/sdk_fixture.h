// A Lua state with the platform's exports and recording script modules "SDKInterface" and
// "UIManager", a recording desktop host, and the panel manager's part played by the test.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/host_bridge_desktop.h"
#include "engine/core/time.h"
#include "engine/lua/binding.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "net/exports.h"
#include "platform/exports.h"
#include "platform/platform_components.h"
#include "platform/sdk_manager.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "support/engine_fixture.h"

namespace quendra::test {

class SDKTest : public EngineTest {
protected:
    // Every callback of the module appends "name|arg|...@frame" to `events`.
    static constexpr const char* kRecorder = R"(
        events = {}
        local function record(name)
            return function(...)
                local parts = {name}
                for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
                events[#events + 1] = table.concat(parts, "|") .. "@" .. Probe.Frame()
            end
        end
        SDKInterface = {}
        for _, n in ipairs({"SetPlatformId", "SetPlatformUID", "SetChannelId", "SetPushRegisterId", "OnLoginSuccess",
                            "OnLoginError", "OnLogOutBack", "OnAccountInvalid", "OnPaySuccess", "OnPayFailed",
                            "OnPayError", "ConfirmExitGame"}) do
            SDKInterface[n] = record(n)
        end
        backCalls = 0
        UIManager = {}
        function UIManager.Backwards() backCalls = backCalls + 1 return backAnswer end
    )";

    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        RegisterPlatformComponents();
        auto host = std::make_unique<DesktopHostBridge>(nlohmann::json{
            {"SDKHelper",
             {{"GetNowSDKType", 3}, {"CheckHasLogin", "true"}, {"GetPushRegisterId", "push-7"}, {"GetCIType", "ci-9"},
              {"GetVersion", "1.2.3"}}}});
        bridge = host.get();
        HostBridge::Set(std::move(host));
        SDK::SDKPanelHooks::Set({[this] { return openCnt; }, [this](bool hd) { resets.push_back(hd); }});
        GameObject::Create("GameManager");
        mgr = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        ASSERT_TRUE(mgr && mgr->lua());
        AliasNamespaces(*mgr->lua(), "Quendra", {"Engine"});
        open_net(*mgr->lua());
        open_platform(*mgr->lua());
        Namespace(*mgr->lua(), "Probe").function("Frame", [] { return static_cast<double>(Time::frameCount()); });
        ASSERT_TRUE(mgr->lua()->DoString(kRecorder).ok);
        LuaManager::isStart = true;
    }

    void TearDown() override {
        ShellContext::Reset();
        EngineTest::TearDown();
        HostBridge::Set(nullptr);
    }

    LuaValue Eval(const std::string& expr) {
        LuaResult r = mgr->lua()->DoString("return " + expr);
        EXPECT_TRUE(r.ok) << expr << ": " << r.error;
        return r.ok && !r.values.empty() ? r.values[0] : LuaValue();
    }
    void Run(const std::string& code) {
        LuaResult r = mgr->lua()->DoString(code);
        ASSERT_TRUE(r.ok) << code << ": " << r.error;
    }
    // The recorded callbacks, oldest first; `clear` forgets them.
    std::vector<std::string> Events(bool clear = true) {
        std::vector<std::string> out;
        std::istringstream in(Eval("table.concat(events, '\\n')").ToString());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        if (clear) Run("events = {}");
        return out;
    }
    std::string At(const std::string& event, long frame) { return event + "@" + std::to_string(frame); }

    LuaManager* mgr = nullptr;
    DesktopHostBridge* bridge = nullptr;
    int openCnt = 0;
    std::vector<bool> resets;
};

}  // namespace quendra::test
