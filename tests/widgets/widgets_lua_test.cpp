// What scripts see of the list, paging and layout widgets: components added by name, their fields,
// callbacks as script functions and operations as methods.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "support/engine_fixture.h"
#include "widgets/widget_fixture.h"
#include "ui/exports.h"

namespace quendra::test {
namespace {

// Runs short Lua scripts against the list, paging and layout widgets and checks what they get
// back. SetUp builds the widget world first and then opens the bindings on one Lua state; TearDown
// goes the reverse way and disposes the state while the world still stands. Scripts fold their
// findings into one string, since Run hands back just the first result.
class WidgetsLuaTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        AliasNamespaces(lua, "Quendra", {"Engine"});
        open_engine(lua);
        open_ui(lua);
    }
    void TearDown() override {
        lua.Dispose();
        WidgetTest::TearDown();
    }
    std::string Run(const char* code) {
        LuaResult r = lua.DoString(code);
        // A failed script is reported but does not end the test; its error text then stands in for
        // the result, so the comparison shows it too.
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok ? r[0].ToString() : r.error;
    }
    LuaState lua;
};

TEST_F(WidgetsLuaTest, ScriptsDriveTheAccordion) {
    auto* go = GameObject::Create("Accordion");
    for (int i = 0; i < 4; ++i) GameObject::Create("Item")->transform()->SetParent(go->transform(), false);
    // With minDis 10 and maxDis 50 the first item is followed by a gap of 50 and the others by 10,
    // hence 0, 50, 60, 70. The final 1 is the single onSlidingEnd call of the reset.
    EXPECT_EQ(Run(R"(
        local t = Engine.GameObject.Find("Accordion"):AddComponent("SlidingTable")
        t.minDis = 10
        t.maxDis = 50
        t.director = 0
        ends = 0
        t.onSlidingEnd = function() ends = ends + 1 end
        t:ResetSliding()
        local xs = {}
        local tr = t.gameObject.transform
        for i = 0, 3 do xs[#xs + 1] = tr:GetChild(i).localPosition.x end
        return table.concat(xs, ",") .. "|" .. ends
    )"),
              "0,50,60,70|1");
}

TEST_F(WidgetsLuaTest, ScriptsReachTheToolkitAndLayoutParts) {
    GameObject::Create("Box");
    // Bind is assigned but not read back, so for it the script shows only that the enum value is
    // accepted.
    EXPECT_EQ(Run(R"(
        local box = Engine.GameObject.Find("Box")
        local grid = box:AddComponent("UIGrid")
        grid.cellHeight = 40
        local s = box:AddComponent("SpriteStreth")
        s.lenFix = 12
        local a = box:AddComponent("UIBindWidth")
        a.Bind = Quendra.UIBindWidth.PostionEnum.Other
        return grid.cellHeight .. "|" .. s.lenFix .. "|" .. Engine.UIScrollView.Movement.Custom .. "|" ..
               tostring(Quendra.RealTime.deltaTime >= 0)
    )"),
              "40|12|3|true");
}

TEST_F(WidgetsLuaTest, ScriptsGiveTheRollerItemItsFunctionsAndThresholds) {
    GameObject::Create("Card");
    // Both depths must reach the function unchanged, the negative one included. The script never
    // sets RoundRate, so the 10 is the value the component starts with.
    EXPECT_EQ(Run(R"(
        local card = Engine.GameObject.Find("Card")
        local item = card:AddComponent("ScrollViewRollerItem")
        local told = {}
        item:init(function(depth) told[#told + 1] = depth end, function(go) end, 20, 30)
        item:ChangeDepth(7)
        item:ChangeDepth(-2)
        local roller = card:AddComponent("ScrollViewRoller")
        roller.State = Quendra.ScrollViewRollerEnum.Bottom
        local copy = card:AddComponent("RollerItemInstance")
        copy:init(nil, function() end, nil)
        return table.concat(told, ",") .. "|" .. item.subX .. "," .. item.subY .. "|" .. roller.State .. "|" ..
               roller.RoundRate .. "|" .. copy.mState .. "|" .. Quendra.RollerItemState.HouseDragStart .. "|" ..
               Quendra.ScrollViewRoundEnum.Up
    )"),
              "7,-2|20,30|3|10|0|2|2");
}

TEST_F(WidgetsLuaTest, ResetListRejectsWhatIsNotASceneObject) {
    auto* go = GameObject::Create("List");
    go->AddComponent<UIPanel>();
    // DoString is called directly because Run would count the expected error as a failure. The
    // first entry is a real scene object, so it is the 5 that must be refused.
    LuaResult r = lua.DoString(R"(
        local v = Engine.GameObject.Find("List"):AddComponent("RankScrollView")
        v:ResetList({ v.gameObject, 5 })
    )");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("scene object"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace quendra::test
