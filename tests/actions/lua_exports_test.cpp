// Scripts build, run and stop actions through the ActionManager table.
#include <gtest/gtest.h>

#include <string>

#include "action_fixture.h"
#include "actions/a_run_action.h"
#include "actions/action_components.h"
#include "actions/exports.h"
#include "engine/core/log.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_components.h"

namespace quendra::test {
namespace {
using namespace ActionManager;

// Each DoString is a chunk of its own with its own locals, so whatever a later chunk or Eval has
// to see is kept in Lua globals.
class ActionScriptTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        RegisterUIComponents();
        RegisterActionComponents();
        open_engine(lua);
        open_actions(lua);
        // The function made by mark reads steps when it is called, not when it is made, so an
        // entry such as "end@3" names the step in which the action fired.
        ASSERT_TRUE(lua.DoString(R"(
            AM = ActionManager
            V = Engine.Vector3.New
            steps = 0
            calls = {}
            function mark(name) return function() calls[#calls + 1] = name .. "@" .. steps end end
            function card(name)
                local go = Engine.GameObject.New(name or "card")
                return go.transform
            end
        )").ok);
    }
    // One fixed step of 0.25 s, counted where scripts see it.
    void ScriptStep() {
        // Counted before the step runs, so a call made during the first step is marked "@1".
        ASSERT_TRUE(lua.DoString("steps = steps + 1").ok);
        Step();
    }
    std::string Eval(const std::string& expr) {
        // Results are compared as text, and whole numbers print without a decimal point: a
        // position of 8 reads "8".
        LuaResult r = lua.DoString("return tostring(" + expr + ")");
        EXPECT_TRUE(r.ok) << r.error;
        return r[0].ToString();
    }
    LuaState lua;
};

TEST_F(ActionScriptTest, EnumValuesAreNumbersAndBothFormsAreTaken) {
    EXPECT_EQ(Eval("AM.ACurve.AccelerationMoveType.None"), "0");
    EXPECT_EQ(Eval("AM.ACurve.AccelerationMoveType.Quadratic"), "1");
    EXPECT_EQ(Eval("AM.ACurve.AccelerationMoveType.Bounce"), "10");
    // Short form, full form with the enum value, full form with a plain integer: same path.
    UseStep(0.25f);
    // After one step of 0.25 s the plain move is at 10 x 0.25 = 2.5. The quadratic ones are at 10
    // x 0.25 x 0.25 = 0.625, whether the type is given as the enum value or as 1.
    ASSERT_TRUE(lua.DoString(R"(
        local Q = AM.ACurve.AccelerationMoveType.Quadratic
        a, b, c = card("a"), card("b"), card("c")
        AM.ARunAction.RunAction(a, AM.MoveTo.Create(a, V(0, 0, 0), V(10, 0, 0), 1))
        AM.ARunAction.RunAction(b, AM.MoveTo.Create(b, V(0, 0, 0), V(10, 0, 0), 1, Q, true))
        AM.ARunAction.RunAction(c, AM.MoveTo.Create(c, V(0, 0, 0), V(10, 0, 0), 1, 1, true))
    )").ok);
    ScriptStep();
    EXPECT_EQ(Eval("a.localPosition.x"), "2.5");
    EXPECT_EQ(Eval("b.localPosition.x"), "0.625");
    EXPECT_EQ(Eval("c.localPosition.x"), "0.625");
}

TEST_F(ActionScriptTest, EveryEasedActionHasItsShortAndFullCreate) {
    const char* creates[] = {
        "AM.MoveTo.Create(t, V(0,0,0), V(1,1,1), 1)",
        "AM.MoveTo.Create(t, V(0,0,0), V(1,1,1), 1, AM.ACurve.AccelerationMoveType.Back, false)",
        "AM.ScaleTo.Create(t, V(0,0,0), V(1,1,1), 1)",
        "AM.ScaleTo.Create(t, V(0,0,0), V(1,1,1), 1, 3, true)",
        "AM.RotateTo.Create(t, V(0,0,0), V(1,1,1), 1)",
        "AM.RotateTo.Create(t, V(0,0,0), V(1,1,1), 1, 7, false)",
        "AM.AlphaTo.Create(w, 0, 1, 1)",
        "AM.AlphaTo.Create(w, 0, 1, 1, AM.ACurve.AccelerationMoveType.Sinusoidal, true)",
        "AM.ABezierMoveTo.Create(t, V(0,0,0), V(1,2,0), V(2,0,0), 1)",
        "AM.PanelClipping.Create(t, Engine.Vector4.New(0,0,1,1), Engine.Vector4.New(0,0,2,2), 1)",
        "AM.ADelay.Create(1)",
        "AM.ACallFunc.Create(function() end)",
        "AM.ActionQueue.Create({})",
        "AM.Spawn.Create(AM.ActionHelper.CreateList())",
    };
    // One object serves all the actions: the sprite is what AlphaTo fades and the panel is what
    // PanelClipping works on. Both names are global so the chunks in the loop can use them.
    ASSERT_TRUE(lua.DoString("t = card(); w = t.gameObject:AddComponent('UISprite'); t.gameObject:AddComponent('UIPanel')").ok);
    for (const char* create : creates) {
        SCOPED_TRACE(create);
        // The action is stepped directly, with no runner. Whether it is finished halfway depends
        // on its kind (a call is, a one-second delay is not), so the check below is on the second
        // result, taken after Stop and one more update.
        LuaResult r = lua.DoString(std::string("local a = ") + create +
                                   " a:OnUpdate(0.5) local half = a.IsFinish a:Stop() a:OnUpdate(0) return half, a.IsFinish");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r[1].ToBoolean());
    }
}

TEST_F(ActionScriptTest, ListsAndTablesBothHoldActions) {
    UseStep(0.25f);
    // The table has a hole at its second place, so it must be read past the nil to reach the last
    // call. The list inside it is not an action and is skipped too, although Spawn.Create accepts
    // that same list as its whole argument.
    ASSERT_TRUE(lua.DoString(R"(
        t = card()
        local list = AM.ActionHelper.CreateList()
        list:Add(AM.MoveTo.Create(t, V(0, 0, 0), V(0, 4, 0), 0.5))
        list:Add(nil)
        list:Add(AM.ACallFunc.Create(mark("list")))
        listCount = list.Count
        -- Empty and non-action elements of a table are skipped.
        local seq = AM.ActionQueue.Create({AM.ADelay.Create(0.25), nil, 5, "x", {}, list, AM.ACallFunc.Create(mark("table"))})
        runner = AM.ARunAction.RunAction(t, AM.Spawn.Create({AM.Spawn.Create(list), seq}))
        local names = AM.ActionHelper.CreateStringList()
        names:Add("a") names:Add("b")
        nameCount = names.Count
    )").ok);
    // Adding nil to a list is accepted and adds nothing: three Add calls leave two entries.
    EXPECT_EQ(Eval("listCount"), "2");
    EXPECT_EQ(Eval("nameCount"), "2");
    for (int i = 0; i < 3; ++i) ScriptStep();
    // The list's call fires on step 1, the table's on step 2 after its delay of one step. Had the
    // list inside the table been unpacked, its call would show up twice.
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "list@1 table@2");
    EXPECT_EQ(Eval("t.localPosition.y"), "4");
    EXPECT_EQ(Eval("runner:IsRun()"), "false");
}

TEST_F(ActionScriptTest, ActionsLiveWhileARunnerHoldsThem) {
    // The script keeps no reference; a collection must not free what the runner still steps.
    UseStep(0.25f);
    ASSERT_TRUE(lua.DoString(R"(
        t = card()
        runner = AM.ARunAction.RunAction(t, AM.ActionQueue.Create({
            AM.MoveTo.Create(t, V(0, 0, 0), V(8, 0, 0), 0.5), AM.ACallFunc.Create(mark("end"))}))
        collectgarbage() collectgarbage()
    )").ok);
    // Collecting after each step, and not just at the start, also covers the moment the sequence
    // passes from the move to the call. The move takes steps 1 and 2, the call step 3.
    for (int i = 0; i < 3; ++i) {
        ScriptStep();
        ASSERT_TRUE(lua.DoString("collectgarbage()").ok);
    }
    EXPECT_EQ(Eval("t.localPosition.x"), "8");
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "end@3");
}

TEST_F(ActionScriptTest, StopAllAndIsRunFromScripts) {
    UseStep(0.25f);
    ASSERT_TRUE(lua.DoString(R"(
        t = card()
        runner = AM.ARunAction.RunAction(t, AM.ActionQueue.Create({
            AM.MoveTo.Create(t, V(0, 0, 0), V(1, 0, 0), 0.5), AM.ACallFunc.Create(mark("never"))}))
    )").ok);
    ScriptStep();
    // Stopped halfway through a move of two steps. The runner goes on until the move has landed on
    // 1, then ends without making the call that was queued behind it.
    ASSERT_TRUE(lua.DoString("runner:StopAll()").ok);
    EXPECT_EQ(Eval("runner:IsRun()"), "true");
    ScriptStep();
    EXPECT_EQ(Eval("runner:IsRun()"), "false");
    EXPECT_EQ(Eval("#calls"), "0");
    EXPECT_EQ(Eval("t.localPosition.x"), "1");
}

TEST_F(ActionScriptTest, AFailingCallStopsItsRunnerAndTheFrameGoesOn) {
    UseStep(0.25f);
    // The failing runner and a healthy one share the same steps, so the test shows that an error
    // in one callback does not keep the other from moving.
    ASSERT_TRUE(lua.DoString(R"(
        bad, good = card("bad"), card("good")
        local function explode() error("the callback broke") end
        badRunner = AM.ARunAction.RunAction(bad, AM.ActionQueue.Create({
            AM.ACallFunc.Create(explode), AM.MoveTo.Create(bad, V(0, 0, 0), V(1, 0, 0), 0.25)}))
        goodRunner = AM.ARunAction.RunAction(good, AM.MoveTo.Create(good, V(0, 0, 0), V(1, 0, 0), 0.5))
    )").ok);
    // Must exist before the step, as the error raised in the callback is reported through the log
    // and not returned to the test.
    LogCapture log;
    ScriptStep();
    EXPECT_TRUE(log.ContainsPart("the callback broke"));
    EXPECT_TRUE(log.ContainsPart("stack traceback"));
    // The report names the object, which is how a failing callback is traced to its runner.
    EXPECT_TRUE(log.ContainsPart("ARunAction on bad"));
    EXPECT_EQ(Eval("badRunner:IsRun()"), "false");
    EXPECT_EQ(Eval("good.localPosition.x"), "0.5");
    // Had the failed sequence gone on, its move of 0.25 s would have brought bad to x = 1 in this
    // step.
    ScriptStep();
    EXPECT_EQ(Eval("bad.localPosition.x"), "0");  // the rest of the stopped sequence never ran
    EXPECT_EQ(Eval("good.localPosition.x"), "1");

    // Stepped by the script itself, the failure is the script's error.
    LuaResult r = lua.DoString("AM.ACallFunc.Create(function() error('direct') end):OnUpdate(0)");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("direct"), std::string::npos) << r.error;
}

TEST_F(ActionScriptTest, WrongArgumentsAreScriptErrors) {
    // Stricter than the table form: a number in a table of actions is skipped, while adding one to
    // a list is an error. Nil is accepted by both.
    const char* calls[] = {
        "AM.ACallFunc.Create(5)",
        "AM.MoveTo.Create(card(), 1, 2, 3)",
        "AM.ActionQueue.Create(5)",
        "AM.ActionHelper.CreateList():Add(5)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(lua.DoString(call).ok);
    }
    // A destroyed transform reads as none: the action ends on its first step.
    LuaResult r = lua.DoString(R"(
        local t = card()
        Engine.GameObject.Destroy(t.gameObject)
        local m = AM.MoveTo.Create(t, V(0, 0, 0), V(1, 0, 0), 1)
        m:OnUpdate(0.1)
        return m.IsFinish, AM.ARunAction.RunAction(nil, m)
    )");
    // The move was given a full second but is finished after 0.1, since it has no target left.
    // Running an action on a nil transform gives nil, matching the null result in C++.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_TRUE(r[1].IsNil());
}

}  // namespace
}  // namespace quendra::test
