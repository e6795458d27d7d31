// The eased actions and their curves, the Bézier move and the clip region.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "actions/a_curve.h"
#include "actions/a_run_action.h"
#include "actions/action_framework.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_sprite.h"

namespace quendra::test {
namespace {
using namespace ActionManager;
using T = AccelerationMoveType;

// Pins the easing curves, and the actions that use them, to worked numbers. The curve tests call
// ACurve::Calc directly; its last four arguments are the time t, the duration d, the start b and
// the change c. The action tests either give an action to a runner and step the world, or call
// OnUpdate by hand where the delta itself matters. They compare the object after single steps, and
// also cover creation, zero durations and objects destroyed in mid-action.
const T kEveryType[] = {T::None,        T::Quadratic, T::Cubic,   T::Quartic, T::Quintic, T::Sinusoidal,
                        T::Exponential, T::Circular,  T::Elastic, T::Back,    T::Bounce};

TEST(CurveTest, NoChangeGivesTheStartForEveryType) {
    for (T type : kEveryType)
        for (bool easeIn : {true, false})
            for (float t : {0.0f, 0.3f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " easeIn " << easeIn << " t " << t);
                // None belongs in this list although it gives 0 for a change of 4 in a later test:
                // with no change, the start has to come back whatever the type.
                EXPECT_EQ(ACurve::Calc(type, easeIn, t, 1, 7.5f, 0), 7.5f);
            }
}

TEST(CurveTest, EveryTypeAtAQuarterOfTheWay) {
    // b = 2, c = 10, d = 2, t = 0.5, from the curves' formulas in double precision.
    struct Case {
        T type;
        float in, out;
    };
    // Quadratic shows the pattern: t / d is 0.25, so easing in gives 2 + 10 x 0.0625 = 2.625, and
    // easing out gives 2 + 10 x (1 - 0.5625) = 6.375. Elastic and Back dip below the start of 2
    // when easing in, which belongs to their shape.
    const Case cases[] = {
        {T::Quadratic, 2.625000f, 6.375000f},   {T::Cubic, 2.156250f, 7.781250f},
        {T::Quartic, 2.039062f, 8.835938f},     {T::Quintic, 2.009766f, 9.626953f},
        {T::Sinusoidal, 2.761205f, 5.826834f},  {T::Exponential, 2.055243f, 10.232233f},
        {T::Circular, 2.317542f, 8.614378f},    {T::Elastic, 1.944757f, 11.116117f},
        {T::Back, 1.358634f, 10.174097f},       {T::Bounce, 2.273438f, 6.726562f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The tolerance leaves room for float rounding and for the six decimals of the table.
        EXPECT_NEAR(ACurve::Calc(c.type, true, 0.5f, 2, 2, 10), c.in, 2e-5);
        EXPECT_NEAR(ACurve::Calc(c.type, false, 0.5f, 2, 2, 10), c.out, 2e-5);
    }
    // A falling elastic takes the same phase.
    EXPECT_NEAR(ACurve::Calc(T::Elastic, true, 0.5f, 2, 2, -10), 2.055243f, 2e-5);
    // A change of -10 mirrors the curve about the start of 2: the rising value 11.116117 lies
    // 9.116117 above it, so this one lies as far below.
    EXPECT_NEAR(ACurve::Calc(T::Elastic, false, 0.5f, 2, 2, -10), -7.116117f, 2e-5);
}

TEST(CurveTest, EndPointsAndTheirSpecialCases) {
    struct Case {
        const char* what;
        T type;
        bool easeIn;
        float t;
        float expected;
        // True asks for equality; false allows 1e-5 for values that carry the rounding of the
        // formula.
        bool exact;
    };
    // d = 1, b = 3, c = 4.
    const Case cases[] = {
        {"exponential in starts exactly at b", T::Exponential, true, 0, 3, true},
        {"exponential out ends exactly at b + c", T::Exponential, false, 1, 7, true},
        {"elastic out starts exactly at b", T::Elastic, false, 0, 3, true},
        {"elastic out ends exactly at b + c", T::Elastic, false, 1, 7, true},
        // The ease-in form has no special case at its start: 2^-10 of the swing is left.
        {"elastic in starts a little off b", T::Elastic, true, 0, 3 - 4 * 0.00048828125f, false},
        {"bounce out ends at b + c", T::Bounce, false, 1, 7, false},
        {"bounce in ends at b + c", T::Bounce, true, 1, 7, false},
        {"bounce in starts at b", T::Bounce, true, 0, 3, false},
        {"sinusoidal out ends at b + c", T::Sinusoidal, false, 1, 7, false},
        {"unknown type gives 0", static_cast<T>(11), true, 0.5f, 0, true},
        {"none gives 0", T::None, true, 0.5f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float v = ACurve::Calc(c.type, c.easeIn, c.t, 1, 3, 4);
        if (c.exact)
            EXPECT_EQ(v, c.expected);
        else
            EXPECT_NEAR(v, c.expected, 1e-5);
    }
}

// Adds nothing to ActionTest but a suite name of its own for the tests below.
class EasedActionTest : public ActionTest {};

TEST_F(EasedActionTest, MovesOverOneSecondInQuarterSteps) {
    struct Case {
        const char* what;
        T type;
        bool easeIn;
        std::vector<float> xs;
    };
    // After the first quarter, quadratic in is at 10 x 0.0625 = 0.625 and quadratic out at 10 x (1
    // - 0.5625) = 4.375. None moves evenly here although Calc gives 0 for it, so the actions have
    // to treat it apart from the curves.
    const Case cases[] = {
        {"linear", T::None, true, {2.5f, 5, 7.5f, 10}},
        {"quadratic in", T::Quadratic, true, {0.625f, 2.5f, 5.625f, 10}},
        {"quadratic out", T::Quadratic, false, {4.375f, 7.5f, 9.375f, 10}},
    };
    UseStep(0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform* t = NewObject();
        ARunAction* r = ARunAction::RunAction(t, MoveTo::Create(t, {0, 0, 0}, {10, 0, 0}, 1, c.type, c.easeIn));
        std::vector<float> xs;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            Step();
            xs.push_back(t->localPosition().x);
        }
        // Quarter steps and these positions are exact in binary, so plain equality holds.
        EXPECT_EQ(xs, c.xs);
        // The runner has to stop in the very step that reaches the end, not one step later.
        EXPECT_FALSE(r->IsRun());
    }
}

TEST_F(EasedActionTest, TheLastStepWritesTheExactEnd) {
    // 0.1 does not add up to 0.3 in floats; the finishing branch still lands on `to`.
    UseStep(0.1f);
    Transform* t = NewObject();
    // 0.3 and -7.77 have no exact float form, so adding a change to the start could miss them by a
    // rounding error. The equality below is sure only when the end itself is written.
    const Vector3 to{0.3f, -7.77f, 1e-3f};
    auto move = MoveTo::Create(t, {1, 2, 3}, to, 0.3f, T::Elastic, false);
    ARunAction::RunAction(t, move);
    while (!move->IsFinish()) Step();
    EXPECT_EQ(t->localPosition(), to);
}

TEST_F(EasedActionTest, WhatEachActionTouchesAtCreation) {
    struct Case {
        const char* what;
        std::function<void(Transform*)> create;
        std::function<bool(Transform*)> touched;
    };
    // This check asks whether the object has left (5, 5, 5); the four after it ask whether it
    // already shows the start value given to the action.
    auto pos = [](Transform* t) { return t->localPosition() != Vector3(5, 5, 5); };
    auto scale = [](Transform* t) { return t->localScale() == Vector3(2, 2, 2); };
    auto euler = [](Transform* t) { return t->localEulerAngles() == Vector3(0, 90, 0); };
    auto alpha = [](Transform* t) { return t->gameObject()->GetComponent<UIRect>()->alpha() == 0.25f; };
    auto clip = [](Transform* t) { return t->gameObject()->GetComponent<UIPanel>()->baseClipRegion == Vector4(1, 2, 3, 4); };
    const Case cases[] = {
        {"MoveTo leaves the object until its first step",
         [](Transform* t) { (void)MoveTo::Create(t, {0, 0, 0}, {1, 1, 1}, 1); }, pos},
        {"ABezierMoveTo leaves the object until its first step",
         [](Transform* t) { (void)ABezierMoveTo::Create(t, {0, 0, 0}, {2, 2, 2}, {1, 1, 1}, 1); }, pos},
        {"ScaleTo sets the start scale at once",
         [](Transform* t) { (void)ScaleTo::Create(t, {2, 2, 2}, {3, 3, 3}, 1); }, scale},
        {"RotateTo sets the start angles at once",
         [](Transform* t) { (void)RotateTo::Create(t, {0, 90, 0}, {0, 0, 0}, 1); }, euler},
        {"AlphaTo sets the start alpha at once",
         [](Transform* t) { (void)AlphaTo::Create(t->gameObject()->GetComponent<UIRect>(), 0.25f, 1, 1); }, alpha},
        {"PanelClipping sets the start region at once",
         [](Transform* t) { (void)PanelClipping::Create(t, {1, 2, 3, 4}, {0, 0, 9, 9}, 1); }, clip},
    };
    // Matched to the cases by index, so a case added or moved needs the same change here.
    const std::vector<bool> expected = {false, false, true, true, true, true};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Transform* t = NewObject();
        t->SetLocalPosition({5, 5, 5});
        // One panel serves two cases: the fade finds it as a UIRect, and the clipping case reads
        // its region.
        t->gameObject()->AddComponent<UIPanel>();
        // The action is dropped at once and no step runs, so a change seen afterwards can come
        // only from Create.
        cases[i].create(t);
        EXPECT_EQ(cases[i].touched(t), expected[i]);
    }
}

TEST_F(EasedActionTest, AnglesAreInterpolatedAsPlainNumbers) {
    UseStep(0.25f);
    Transform* t = NewObject();
    // From 350 to 10 the change is -340, or -85 a quarter: 265, 180, 95, 10. The turn goes the
    // long way round and does not take the short 20 degrees through 360.
    ARunAction::RunAction(t, RotateTo::Create(t, {0, 350, 0}, {0, 10, 0}, 1));
    std::vector<float> ys;
    for (int i = 0; i < 4; ++i) {
        Step();
        ys.push_back(t->localEulerAngles().y);
    }
    EXPECT_EQ(ys, (std::vector<float>{265, 180, 95, 10}));
}

TEST_F(EasedActionTest, AlphaIsNotClampedWhereVectorsAre) {
    // A step backwards (a negative delta from a script) puts the elapsed fraction below 0.
    Transform* t = NewObject();
    auto* sprite = t->gameObject()->AddComponent<UISprite>();
    auto fade = AlphaTo::Create(sprite, 0.5f, 1, 1);
    auto move = MoveTo::Create(t, {4, 0, 0}, {8, 0, 0}, 1);
    // Called by hand, without a runner or a world tick, so that the negative delta reaches the
    // action unaltered.
    fade->OnUpdate(-0.5f);
    move->OnUpdate(-0.5f);
    // The fraction is -0.5, so alpha becomes 0.5 - 0.5 x 0.5 = 0.25. Unclamped, the move would be
    // at 4 - 2 = 2, but it stays at its start of 4.
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.25f);
    EXPECT_EQ(t->localPosition().x, 4);
}

TEST_F(EasedActionTest, AFadeDrivesWidgetsAndPanels) {
    UseStep(0.25f);
    Transform* t = NewObject();
    auto* panel = t->gameObject()->AddComponent<UIPanel>();
    auto* sprite = NewObject("sprite")->gameObject()->AddComponent<UISprite>();
    ARunAction::RunAction(t, AlphaTo::Create(panel, 1, 0, 0.5f));
    ARunAction::RunAction(sprite->transform(), AlphaTo::Create(sprite, 0, 1, 0.5f, T::Quadratic, true));
    Step();
    // One step is half of the 0.5 s. The panel fades evenly and is at 0.5, while the sprite eases
    // in and is at 0.5 squared, 0.25.
    EXPECT_FLOAT_EQ(panel->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.25f);
    Step();
    EXPECT_EQ(panel->alpha(), 0);
    EXPECT_EQ(sprite->alpha(), 1);
}

TEST_F(EasedActionTest, BezierAndClipRegion) {
    UseStep(0.25f);
    Transform* t = NewObject();
    auto* panel = t->gameObject()->AddComponent<UIPanel>();
    // Spawn runs both actions side by side under one runner, so each step advances the move and
    // the region together. The middle point of the Bézier move is its control point.
    ARunAction::RunAction(t, Spawn::Create({ABezierMoveTo::Create(t, {0, 0, 0}, {5, 10, 0}, {10, 0, 0}, 1),
                                            PanelClipping::Create(t, {0, 0, 100, 100}, {0, 0, 200, 50}, 1)}));
    Step();
    Step();
    // Half way, the control point weighs 0.5 and each end 0.25: x is 0.5 x 5 + 0.25 x 10 = 5 and y
    // is 0.5 x 10 = 5. The region is at the mean of its two ends.
    EXPECT_EQ(t->localPosition(), Vector3(5, 5, 0));
    EXPECT_EQ(panel->baseClipRegion, Vector4(0, 0, 150, 75));
    Step();
    Step();
    EXPECT_EQ(t->localPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(panel->baseClipRegion, Vector4(0, 0, 200, 50));
}

TEST_F(EasedActionTest, ZeroDurationsFinishOnTheFirstStepWithTheEnd) {
    Transform* t = NewObject();
    auto move = MoveTo::Create(t, {0, 0, 0}, {3, 0, 0}, 0, T::Quadratic, true);
    auto bezier = ABezierMoveTo::Create(t, {0, 0, 0}, {1, 1, 1}, {0, 3, 0}, 0);
    // Elapsed time and duration are both 0 here, and their quotient would be NaN, so the end must
    // be written without relying on it.
    move->OnUpdate(0);
    EXPECT_EQ(t->localPosition(), Vector3(3, 0, 0));
    bezier->OnUpdate(0);
    // The third point is the end; the control point (1, 1, 1) must not show.
    EXPECT_EQ(t->localPosition(), Vector3(0, 3, 0));
    EXPECT_TRUE(move->IsFinish() && bezier->IsFinish());
}

TEST_F(EasedActionTest, AnActionWhoseObjectIsGoneFinishesWithoutTouchingIt) {
    // The runner lives on another object than the one driven.
    struct Case {
        const char* what;
        std::function<AToPtr(Transform*)> create;
    };
    const Case cases[] = {
        {"move", [](Transform* t) -> AToPtr { return MoveTo::Create(t, {0, 0, 0}, {1, 0, 0}, 1); }},
        {"eased scale", [](Transform* t) -> AToPtr { return ScaleTo::Create(t, {1, 1, 1}, {2, 2, 2}, 1, T::Back, false); }},
        {"rotation", [](Transform* t) -> AToPtr { return RotateTo::Create(t, {0, 0, 0}, {0, 0, 90}, 1); }},
        {"fade", [](Transform* t) -> AToPtr { return AlphaTo::Create(t->gameObject()->GetComponent<UIPanel>(), 0, 1, 1); }},
        {"bezier", [](Transform* t) -> AToPtr { return ABezierMoveTo::Create(t, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 1); }},
        {"clip", [](Transform* t) -> AToPtr { return PanelClipping::Create(t, {0, 0, 1, 1}, {0, 0, 2, 2}, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform* driven = NewObject("driven");
        // Needed by the fade, which is created on the panel, and there for the clipping case as
        // well; the other cases ignore it.
        driven->gameObject()->AddComponent<UIPanel>();
        Transform* host = NewObject("host");
        AToPtr a = c.create(driven);
        // The test keeps its own pointer to the action, so it can still be asked for its state
        // after the runner has stopped.
        ARunAction* runner = ARunAction::RunAction(host, a);
        Step();
        // The first step has let the action touch the object, so the loss comes in mid-action. The
        // duration is 1 s, so that the end comes from the missing object and not from the time.
        World::Get().Destroy(driven->gameObject());
        Step();
        EXPECT_TRUE(a->IsFinish());
        // The runner has to stop too, although the object it sits on is still there.
        EXPECT_FALSE(runner->IsRun());
    }
}

}  // namespace
}  // namespace quendra::test
