// A script run by `quendra script` builds actions and sees them land on the fixed steps.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace quendra {
namespace {

const std::string kPlayer = std::string(QUENDRA_BIN_DIR) + "/quendra";

TEST(ActionScriptToolTest, ASequenceOfEasedMovesAFadeAndACall) {
    test::TempDir dir;
    // Steps of 0.125 s: the first move takes steps 1-4, the second 5-6, the fade 7-8, so the call
    // comes on step 9. The frames (1/30 s by default) are not steps: the count comes from
    // FixedUpdateBeat, which fires before the runners of the same step.
    test::WriteFile(dir / "actions.lua", R"(
        local AM = ActionManager
        local Type = AM.ACurve.AccelerationMoveType
        local V = Engine.Vector3.New
        Engine.Time.fixedDeltaTime = 0.125
        local steps = 0
        FixedUpdateBeat:Add(function() steps = steps + 1 end)
        local go = Engine.GameObject.New("card")
        local sprite = go:AddComponent("UISprite")
        local t = go.transform
        local firedAt
        local seq = AM.ActionQueue.Create({
            AM.MoveTo.Create(t, V(0, 0, 0), V(10, 0, 0), 0.5, Type.Quadratic, true),
            AM.MoveTo.Create(t, V(10, 0, 0), V(10, 20, 0), 0.25, Type.Bounce, false),
            AM.AlphaTo.Create(sprite, 1, 0, 0.25),
            AM.ACallFunc.Create(function() firedAt = steps end),
        })
        local runner = AM.ARunAction.RunAction(t, seq)
        local startStep = steps
        while not firedAt do coroutine.step(1) end
        print("fired", firedAt - startStep)
        print("position", t.localPosition.x, t.localPosition.y)
        print("alpha", sprite.alpha)
        coroutine.step(1)
        print("running", runner:IsRun())
    )");
    auto r = test::RunCommand(kPlayer, {"script", dir / "actions.lua"}, true);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("fired\t9"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("position\t10\t20"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("alpha\t0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("running\tfalse"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace quendra
