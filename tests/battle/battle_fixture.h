// Digit bundles for the battle numbers, a Lua state whose "BattleManager" records the calls it
// receives, and the battle components registered.
#pragma once

#include <string>

#include "battle/battle_components.h"
#include "engine/core/game_object.h"
#include "framework/facade.h"
#include "engine/lua/binding.h"
#include "framework/framework_components.h"
#include "resources/resource_fixture.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"

namespace quendra::test {

class BattleTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        RegisterBattleComponents();
    }
    void TearDown() override {
        LuaManager::isStart = false;
        ResourceTest::TearDown();
    }
    // "attnum" red and "addNum" green digits "0".."9" and "-", packed, with the resource manager.
    void DigitBundles() {
        std::vector<std::pair<std::string, std::string>> hurt, add;
        for (const char* d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-"}) {
            hurt.emplace_back(std::string(d) + ".sprite.png", Png(2, 2, 0xFF0000FFu));
            add.emplace_back(std::string(d) + ".sprite.png", Png(2, 2, 0x00FF00FFu));
        }
        Bundle("attnum", hurt);
        Bundle("addNum", add);
        Pack();
        Manager();
    }
    // A started Lua state; "BattleManager" appends the name of every call to BattleManager.calls.
    void Scripts() {
        if (!GameObject::Find("GameManager")) GameObject::Create("GameManager");
        World::Get().DontDestroyOnLoad(GameObject::Find("GameManager"));  // as the game keeps it
        lua = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        ASSERT_TRUE(lua);
        ASSERT_TRUE(lua->lua()->DoString(R"(
            BattleManager = {calls = ""}
            local function record(name) BattleManager.calls = BattleManager.calls .. name .. ";" end
            function BattleManager.EnterBattle() record("EnterBattle") end
            function BattleManager.GotoMap() record("GotoMap") end
            function BattleManager.Calls() return BattleManager.calls end
        )"));
        LuaManager::isStart = true;
    }
    void ResetCalls() { ASSERT_TRUE(lua->lua()->DoString("BattleManager.calls = ''")); }
    static std::string Calls() {
        auto r = Util::CallMethod("BattleManager", "Calls");
        return r && !r->empty() ? (*r)[0].ToString() : "<no answer>";
    }
    LuaManager* lua = nullptr;
};

}  // namespace quendra::test
