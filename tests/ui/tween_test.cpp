// Tweener components and code tweens: timing, easing, completion and clearing.
#include <gtest/gtest.h>

#include "engine/ui/ease.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace quendra {
namespace {

using test::UITest;

// Tweens are stepped by hand with Frames(count, seconds), so each expected value follows from
// elapsed time over duration, put through an ease and mixed between start and target. The ease
// curves are checked first, since the later positions rely on them. Two kinds of tween are
// covered: tweener components that sit on an object and can be played backwards, and code tweens
// started through Tweens, which are counted while active and can be killed. Both take their start
// from the object's state, so whatever a test sets before starting the tween is part of the
// expected result.
TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    const Ease all[] = {Ease::Linear,   Ease::InQuad, Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                        Ease::InBack,   Ease::OutBack, Ease::OutBounce};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        // Both ends are compared exactly, because a tween that finishes must land on its target
        // without a rounding remainder.
        EXPECT_EQ(EaseValue(e, 0), 0.0f);
        EXPECT_EQ(EaseValue(e, 1), 1.0f);
        // Times outside 0 to 1 are clamped, so a frame that runs past the end gives the end value.
        EXPECT_EQ(EaseValue(e, -3), 0.0f);
        EXPECT_EQ(EaseValue(e, 7), 1.0f);
    }
    struct Case {
        Ease e;
        float t, v;
    };
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutCubic at 0.5 is 1 - 0.5 cubed = 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f}, {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.e, c.t), c.v, 1e-6f) << static_cast<int>(c.e);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots before settling
}

TEST_F(UITest, APositionTweenReachesItsEndAndFinishesOnce) {
    auto* go = GameObject::Create("Mover");
    auto* tw = TweenPosition::Begin(go, 1.0f, {100, 0, 0});
    int finished = 0;
    UITweener* seen = nullptr;
    tw->AddOnFinished([&] {
        ++finished;
        // The running tweener is read inside the callback, where current() has to name the one
        // that is finishing.
        seen = UITweener::current();
    });
    // Four quarters complete the tween. The fifth frame shows that it stays at 100 and does not
    // finish a second time.
    const float expected[] = {25, 50, 75, 100, 100};
    for (float x : expected) {
        Frames(1, 0.25);
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, x);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(seen, tw);
    // A finished tweener switches itself off, and PlayReverse below has to set it going again.
    EXPECT_FALSE(tw->enabled());
    EXPECT_FLOAT_EQ(tw->tweenFactor(), 1);

    // Played backwards it returns to the start and finishes again.
    tw->PlayReverse();
    Frames(4, 0.25);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
    EXPECT_EQ(finished, 2);
}

TEST_F(UITest, ADelayHoldsTheTweenAndTheCurveShapesIt) {
    auto* go = GameObject::Create("Mover");
    auto* tw = TweenPosition::Begin(go, 1.0f, {100, 0, 0});
    tw->delay = 0.5f;
    tw->method = Ease::InQuad;
    // Two quarter-second frames use up the 0.5 delay exactly, so no time is left over to move the
    // object.
    Frames(1, 0.25);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
    Frames(1, 0.25);  // the delay is over: the first quarter, eased
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 100 * 0.25f * 0.25f);
}

TEST_F(UITest, FinishCallbacksCanBeRemovedOneByOneOrAllAtOnce) {
    auto* go = GameObject::Create("Fader");
    auto* w = go->AddComponent<UIWidget>();
    auto* tw = TweenAlpha::Begin(go, 0.5f, 0.0f);
    int a = 0, b = 0;
    // The returned id is what removes this one callback and leaves the other in place.
    uint64_t first = tw->AddOnFinished([&] { ++a; });
    tw->AddOnFinished([&] { ++b; });
    EXPECT_TRUE(tw->RemoveOnFinished(first));
    // Two frames of 0.25 cover the 0.5 duration, so the alpha is at 0 and the remaining callback
    // has run.
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(w->alpha(), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    // Cleared before the reverse run, so b stays at 1 although the tween completes again and
    // brings the alpha back to 1.
    tw->ClearOnFinished();
    tw->PlayReverse();
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(w->alpha(), 1);
    EXPECT_EQ(b, 1);
}

TEST_F(UITest, LoopingAndPingPongNeverFinish) {
    auto* go = GameObject::Create("Pulse");
    auto* panel = go->AddComponent<UIPanel>();
    auto* tw = TweenAlpha::Begin(go, 1.0f, 0.0f);
    tw->style = UITweenStyle::PingPong;
    int finished = 0;
    tw->AddOnFinished([&] { ++finished; });
    Frames(6, 0.25);  // up to 1 in four quarters, then back to 0.5
    EXPECT_FLOAT_EQ(panel->alpha(), 0.5f);
    // The direction has flipped at the far end, which tells this 0.5 from the one passed on the
    // way out.
    EXPECT_FALSE(tw->playingForward());

    auto* loop = TweenScale::Begin(go, 1.0f, {3, 3, 3});
    loop->style = UITweenStyle::Loop;
    Frames(5, 0.25);  // wraps after four quarters
    // Five quarters wrap to a factor of 0.25, so the scale is 1 + (3 - 1) * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(loop->enabled());
}

TEST_F(UITest, ColourTweensMixTowardsTheTarget) {
    auto* go = GameObject::Create("Tint");
    auto* w = go->AddComponent<UIWidget>();
    w->color = Color::black();
    TweenColor::Begin(go, 1.0f, Color(1, 0.5f, 0, 0));
    Frames(2, 0.25);
    // Alpha is mixed along with the colour channels: black starts at 1 and the target has 0, which
    // gives 0.5 halfway.
    EXPECT_EQ(w->color, Color(0.5f, 0.25f, 0, 0.5f));
    Frames(2, 0.25);
    EXPECT_EQ(w->color, Color(1, 0.5f, 0, 0));
}

TEST_F(UITest, CodeTweensUseTheDefaultEaseAndCompleteOnce) {
    auto* go = GameObject::Create("Mover");
    int completed = 0;
    auto tween = Tweens::MoveTo(go->transform(), {10, 20, 0}, 1.0f);
    tween->OnComplete([&] { ++completed; });
    EXPECT_EQ(tween->ease(), Ease::OutQuad);
    Frames(2, 0.25);
    // OutQuad is at 0.75 when half the time is gone, so x is 7.5 where a linear tween would give
    // 5.
    EXPECT_FLOAT_EQ(go->transform()->position().x, 7.5f);
    Frames(2, 0.25);
    EXPECT_EQ(go->transform()->position(), (Vector3{10, 20, 0}));
    // Runs on past the end to show that completion is reported once and the tween has left the
    // active list.
    Frames(2, 0.25);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    auto linear = Tweens::MoveXTo(go->transform(), 0, 1.0f);
    // Set before the first frame, so the whole run is linear: from 10 towards 0, a quarter of the
    // way is 7.5.
    linear->SetEase(Ease::Linear);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 7.5f);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 20);
}

TEST_F(UITest, ATweenDiesSilentlyWithItsObjectAndKillCanComplete) {
    auto* go = GameObject::Create("Gone");
    int completed = 0;
    Tweens::LocalMoveTo(go->transform(), {5, 0, 0}, 1.0f)->OnComplete([&] { ++completed; });
    // Destroying the target ends its tween without completing it: the callback stays silent and
    // the active count drops to 0.
    World::Get().Destroy(go);
    Frames(3, 0.25);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    auto* kept = GameObject::Create("Kept");
    Tweens::LocalMoveTo(kept->transform(), {5, 0, 0}, 10.0f)->OnComplete([&] { ++completed; });
    Tweens::ScaleTo(kept->transform(), {2, 2, 2}, 10.0f);
    // Passing true moves both tweens to their targets and runs completion. Two are killed but
    // completed rises by one, since only the move has a callback.
    EXPECT_EQ(Tweens::Kill(kept->transform(), true), 2);
    EXPECT_EQ(kept->transform()->localPosition(), (Vector3{5, 0, 0}));
    EXPECT_EQ(kept->transform()->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(completed, 1);

    Tweens::LocalMoveTo(kept->transform(), {9, 0, 0}, 10.0f)->OnComplete([&] { ++completed; });
    // Killed without completing, so the position stays at the 5 left by the earlier kill, and the
    // extra frame shows that nothing moves it later.
    EXPECT_EQ(Tweens::KillAll(), 1);
    Frames(1, 0.25);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(kept->transform()->localPosition(), (Vector3{5, 0, 0}));
}

TEST_F(UITest, AShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetLocalPosition({3, 4, 5});
    auto shake = Tweens::ShakePosition(go->transform(), 0.5f, {2, 1, 0}, 10, 0, false, true);
    shake->SetEase(Ease::Linear);
    bool moved = false;
    // Sixteen steps of 1/32 s add up to exactly the 0.5 s duration, so the last pass checks the
    // finished state.
    for (int i = 0; i < 16; ++i) {
        Frames(1, 1.0 / 32);
        Vector3 d = go->transform()->localPosition() - Vector3{3, 4, 5};
        // Each axis has its own strength as its bound. The small margin allows for float rounding
        // around the offset position.
        EXPECT_LE(std::abs(d.x), 2.0f + 1e-5f);
        EXPECT_LE(std::abs(d.y), 1.0f + 1e-5f);
        moved = moved || d.Magnitude() > 0.1f;
    }
    // Without this, a shake that did nothing would pass all the bounds.
    EXPECT_TRUE(moved);
    EXPECT_TRUE(shake->IsComplete());
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{3, 4, 5}));
}

TEST_F(UITest, ValueTweensReportEveryStep) {
    // The shape a material colour tween takes: read back and re-applied on every update.
    auto* owner = GameObject::Create("Material");
    Color value = Color::white(), applied;
    int updates = 0;
    // The lambdas hold references to locals of this test, so the tween must not be stepped after
    // they go out of scope.
    auto t = Tweens::ColorTo(
        owner, [&] { return value; }, [&](Color c) { value = c; }, Color::black(), 0.125f);
    t->SetEase(Ease::Linear).OnUpdate([&] {
        applied = value;
        ++updates;
    });
    Frames(6, 1.0 / 32);
    // A duration of 0.125 is four steps of 1/32. The two further frames must not report again.
    EXPECT_EQ(updates, 4);
    // OnUpdate runs after the setter, so its last call already sees the final colour.
    EXPECT_EQ(applied, Color::black());
}

}  // namespace
}  // namespace quendra
