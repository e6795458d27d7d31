/*
 * Checks the control that turns, scales, moves and animates a skeleton. SetFlipX stores the facing
 * that SetRotate later uses, and animations run on track 1 of the state held in mState. A name
 * that can't be found is logged and reported as false, and whether the running animation survives
 * depends on which play method was called. Lua callbacks are tested for being called and for being
 * released.
 */
#include <gtest/gtest.h>

#include "characters/spine_ctrl.h"
#include "character_fixture.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/lua/lua_state.h"
#include "engine/skeleton/animation_state.h"
#include "update/loading_spine_ctrl.h"

namespace quendra::test {
namespace {

// Allows a small error because angles may be rounded on their way through the transform. The
// checks are not fatal, so all three axes are reported.
void ExpectVec(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
}

using SpineCtrlTest = CharacterTest;

// Both cases use the same control, so the second also shows that the 180 degrees go away when the
// facing is turned back.
TEST_F(SpineCtrlTest, RotateFollowsTheFacingSetByFlipX) {
    struct Case {
        const char* name;
        bool flip;
        Vector3 want;
    };
    const Case cases[] = {
        {"facing left adds 180 to y", true, {10, 200, 30}},
        {"facing right keeps the angles", false, {10, 20, 30}},
    };
    SpineCtrl* c = NewCharacter();
    ASSERT_TRUE(c);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c->SetFlipX(k.flip);
        EXPECT_EQ(c->mLeft, k.flip);
        c->SetRotate(10, 20, 30);
        ExpectVec(c->transform()->localEulerAngles(), k.want);
    }
}

// The starting values differ from the results on all three axes, so an axis left untouched would
// show: (5, 6, 7) becomes (0, 180, 0) and the scale (3, 4, 5) becomes (-1, 1, 1).
TEST_F(SpineCtrlTest, FlipXAndScaleOverwriteAllThreeValues) {
    SpineCtrl* c = NewCharacter();
    c->transform()->SetLocalEulerAngles({5, 6, 7});
    c->SetFlipX(true);
    ExpectVec(c->transform()->localEulerAngles(), {0, 180, 0});
    c->SetFlipX(false);
    ExpectVec(c->transform()->localEulerAngles(), {0, 0, 0});
    c->transform()->SetLocalScale({3, 4, 5});
    c->SetScale(true);
    ExpectVec(c->transform()->localScale(), {-1, 1, 1});
    c->SetScale(false);
    ExpectVec(c->transform()->localScale(), {1, 1, 1});
}

// PlayAnimation clears the tracks before it looks for the name, PlayAnimationNoClear does not.
// After a wrong name, "idle" therefore goes on in the second case and is gone in the first.
TEST_F(SpineCtrlTest, PlayAnimationUsesTrackOneAndUnknownNamesAreLogged) {
    SpineCtrl* c = NewCharacter("Knight");
    ASSERT_TRUE(c->mState);
    ASSERT_TRUE(c->PlayAnimation("idle", true));
    EXPECT_FALSE(c->mState->GetCurrent(0));
    ASSERT_TRUE(c->mState->GetCurrent(1));
    EXPECT_EQ(c->mState->GetCurrent(1)->animationName(), "idle");

    LogCapture log;
    EXPECT_FALSE(c->PlayAnimationNoClear("fly", false));
    EXPECT_TRUE(log.Contains("Knight is not found animation name fly"));
    ASSERT_TRUE(c->mState->GetCurrent(1)) << "the current animation keeps running";
    EXPECT_EQ(c->mState->GetCurrent(1)->animationName(), "idle");

    EXPECT_FALSE(c->PlayAnimation("fly", false));
    EXPECT_EQ(log.Count("Knight is not found animation name fly"), 2u);
    EXPECT_FALSE(c->mState->GetCurrent(1)) << "the tracks were cleared before the failure";
}

// The scripts' control and the loading screen's share one implementation; they differ in how
// loudly a missing animation is logged.
TEST_F(SpineCtrlTest, BothControlsPlaceAndPlayAlikeAndLogAMissingAnimationAtTheirLevel) {
    struct Case {
        const char* name;
        // A plain function pointer. The lambdas below convert to it because they capture nothing,
        // and they spell out the base type since AddComponent gives a pointer to the derived one.
        SkeletonCtrl* (*add)(GameObject*);
        LogLevel missing;
    };
    const Case cases[] = {
        {"SpineCtrl", [](GameObject* go) -> SkeletonCtrl* { return go->AddComponent<SpineCtrl>(); }, LogLevel::Info},
        {"LoadingSpineCtrl", [](GameObject* go) -> SkeletonCtrl* { return go->AddComponent<LoadingSpineCtrl>(); },
         LogLevel::Warning},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The object gets the name of the case, which the log message must begin with.
        SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(asset, k.name);
        ASSERT_TRUE(anim);
        SkeletonCtrl* c = k.add(anim->gameObject());
        // mState must be ready as soon as the control is added to an object that already has its
        // animation; no frame runs in between.
        ASSERT_TRUE(c->mState);
        EXPECT_EQ(c->mSpAnimation.Get(), anim);
        c->SetFlipX(true);
        c->SetRotate(10, 20, 30);
        ExpectVec(c->transform()->localEulerAngles(), {10, 200, 30});
        c->SetXY(4, 5);
        ExpectVec(c->GetActorPos(), {4, 5, 0});
        ASSERT_TRUE(c->PlayAnimation("idle", true));
        EXPECT_EQ(c->mState->GetCurrent(1)->animationName(), "idle");

        // Started just before the failing call, so the single line expected below can only come
        // from it.
        LogCapture log;
        EXPECT_FALSE(c->PlayAnimation("fly", false));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, k.missing);
        EXPECT_EQ(log.Lines()[0].text, std::string(k.name) + " is not found animation name fly");
        EXPECT_FALSE(c->mState->GetCurrent(1));
    }
}

// The id and the callback are set before the animation starts, so the first completion already
// carries them. Six steps of 0.25 s are exact in binary and end right on the third loop.
TEST_F(SpineCtrlTest, EachLoopCompletionReachesTheCallbackWithIdAndName) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("calls = {} function idle(id, name) calls[#calls + 1] = id .. ':' .. name end").ok);
    SpineCtrl* c = NewCharacter();
    c->SetID(42);
    c->SetRandomIdle(lua.GetFunction("idle"));
    ASSERT_TRUE(c->PlayAnimation("attack", true));
    Frames(6, 0.25);  // 1.5 s: three loops of 0.5 s
    LuaResult r = lua.DoString("return table.concat(calls, ',')");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.values.at(0).ToString(), "42:attack,42:attack,42:attack");
}

// The weak table does not keep the function alive, so weak[1] shows whether something else still
// does. Once the global is set to nil, only the control can.
TEST_F(SpineCtrlTest, CompletionWithoutCallbackIsIgnoredAndDestroyReleasesTheCallback) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("weak = setmetatable({}, {__mode = 'v'}) idle = function() end weak[1] = idle").ok);
    SpineCtrl* c = NewCharacter();
    ASSERT_TRUE(c->PlayAnimation("attack", true));
    // 0.75 s takes the 0.5 s animation past a completion while no callback is set.
    Frames(3, 0.25);
    c->SetRandomIdle(lua.GetFunction("idle"));
    c->SetRandomIdle(lua.GetFunction("idle"));  // replacing drops the earlier reference
    ASSERT_TRUE(lua.DoString("idle = nil collectgarbage()").ok);
    LuaResult held = lua.DoString("return weak[1] ~= nil");
    ASSERT_TRUE(held.ok);
    EXPECT_TRUE(held.values.at(0).ToBoolean()) << "the control still holds it";
    // After this frame the function must be collectable. A reference left over from the first
    // SetRandomIdle would keep it alive and fail the check below.
    c->Clear();
    Frames(1);
    LuaResult gone = lua.DoString("collectgarbage() return weak[1] == nil");
    ASSERT_TRUE(gone.ok);
    EXPECT_TRUE(gone.values.at(0).ToBoolean());
}

// The failed AddFollow is followed by a good one, so a wrong bone name must not spoil the control
// for later use.
TEST_F(SpineCtrlTest, FollowNeedsAnExistingBoneAndAPriorAdd) {
    SpineCtrl* c = NewCharacter("Knight");
    SpineCtrl* weapon = NewCharacter("Sword");
    LogCapture log;
    EXPECT_FALSE(c->PlayFollow());
    EXPECT_FALSE(c->AddFollow("tail", weapon));
    EXPECT_TRUE(c->AddFollow("hand", weapon));
    EXPECT_TRUE(c->PlayFollow());
}

// The interval is static and carries over from case to case: 3 is accepted, stays through the
// refused 0 and -2, and then gives way to 1. The order of the cases therefore matters, and 1 is
// what remains afterwards.
TEST_F(SpineCtrlTest, IntervalBelowOneIsRefused) {
    struct Case {
        int value;
        bool ok;
        int after;
    };
    const Case cases[] = {{3, true, 3}, {0, false, 3}, {-2, false, 3}, {1, true, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(SpineCtrl::SetIntervalFrame(k.value), k.ok);
        EXPECT_EQ(SpineCtrl::GetIntervalFrame(), k.after);
    }
}

}  // namespace
}  // namespace quendra::test
