// The runner, sequences, parallel groups, delays and call actions, stepped by the engine.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "actions/a_curve.h"
#include "actions/a_run_action.h"
#include "actions/action_framework.h"

namespace quendra::test {
namespace {
using namespace ActionManager;

// What the case's call actions saw: the fixed step of each call.
struct Calls {
    // Written by the test before it steps the world, so a callback fired inside that step records
    // the number of the step in progress.
    int step = 0;
    std::vector<int> at;
    std::function<void()> Record() {
        // The callback holds a pointer to this object, so the Calls must stay at its address for
        // as long as an action built from it may still be stepped.
        return [this] { at.push_back(step); };
    }
};

// One row of the table: how to build an action tree, when to stop it, and what must have happened
// by the end. Building goes through a function because an action is used up as it runs (its
// duration counts down), so a ready-made one could not sit in a shared table.
struct FlowCase {
    const char* name;
    float fixedStep;
    std::function<AToPtr(Transform*, Calls&)> build;
    int stopAllAfterStep;  // -1 never; 0 before the first step
    std::vector<int> callSteps;
    int runnerEndsAtStep;
    float endX;
};

const FlowCase kFlows[] = {
    {"a call after a delay runs on the step after the delay ends", 0.125f,
     [](Transform*, Calls& c) -> AToPtr {
         // The delay uses up steps 1 to 4 (4 x 0.125 = 0.5). A sequence gives its next child a
         // first step on the following one, hence the call on step 5.
         return ActionQueue::Create({ADelay::Create(0.5f), ACallFunc::Create(c.Record())});
     },
     -1, {5}, 5, 0},
    {"a group calls at once and ends with its longest child", 0.125f,
     [](Transform* t, Calls& c) -> AToPtr {
         // Both children get step 1, so the call does not wait for the move, which needs 0.5 /
         // 0.125 = 4 steps and decides when the group ends.
         return Spawn::Create({MoveTo::Create(t, {0, 0, 0}, {10, 0, 0}, 0.5f), ACallFunc::Create(c.Record())});
     },
     -1, {1}, 4, 10},
    {"stopping a sequence lets the running move end and drops the rest", 0.125f,
     [](Transform* t, Calls& c) -> AToPtr {
         // The stop comes after step 2, halfway through the first move. That move still takes its
         // full 4 steps and lands on 10; the second move and the call are dropped, so x never
         // heads for 20.
         return ActionQueue::Create({MoveTo::Create(t, {0, 0, 0}, {10, 0, 0}, 0.5f),
                                     MoveTo::Create(t, {10, 0, 0}, {20, 0, 0}, 0.5f), ACallFunc::Create(c.Record())});
     },
     2, {}, 4, 10},
    {"stopping a group before its first step ends every child on that step", 0.125f,
     [](Transform* t, Calls& c) -> AToPtr {
         // Unstopped, this move would need 8 steps. Stopped beforehand, it jumps to its end value
         // on step 1, and the call still fires: stopping a group completes its children, whereas
         // stopping a sequence drops those not yet begun.
         return Spawn::Create({MoveTo::Create(t, {0, 0, 0}, {10, 0, 0}, 1), ACallFunc::Create(c.Record())});
     },
     0, {1}, 1, 10},
    {"an empty group ends on its first step", 0.02f, [](Transform*, Calls&) -> AToPtr { return Spawn::Create({}); },
     -1, {}, 1, 0},
    {"an empty sequence ends on its first step", 0.02f,
     [](Transform*, Calls&) -> AToPtr { return ActionQueue::Create({}); }, -1, {}, 1, 0},
    {"null entries of a list are skipped", 0.125f,
     [](Transform*, Calls& c) -> AToPtr {
         return ActionQueue::Create({nullptr, ACallFunc::Create(c.Record()), nullptr});
     },
     -1, {1}, 1, 0},
    {"a sequence in a group in a sequence", 0.125f,
     [](Transform* t, Calls& c) -> AToPtr {
         // The inner delay takes steps 1 and 2 and the inner call fires on step 3, which ends the
         // group, its move having been done since step 1. The outer call follows on step 4.
         return ActionQueue::Create(
             {Spawn::Create({ActionQueue::Create({ADelay::Create(0.25f), ACallFunc::Create(c.Record())}),
                             MoveTo::Create(t, {0, 0, 0}, {4, 0, 0}, 0.125f)}),
              ACallFunc::Create(c.Record())});
     },
     -1, {3, 4}, 4, 4},
};

class FlowTest : public ActionTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowTest, StepsAsDescribed) {
    const FlowCase& fc = GetParam();
    UseStep(fc.fixedStep);
    Transform* t = NewObject();
    Calls calls;
    ARunAction* runner = ARunAction::RunAction(t, fc.build(t, calls));
    ASSERT_NE(runner, nullptr);
    if (fc.stopAllAfterStep == 0) runner->StopAll();
    int endedAt = -1;
    // The cap of 20 steps turns a runner that never ends into a failed check, with endedAt still
    // -1, instead of a hang.
    for (int step = 1; step <= 20 && endedAt < 0; ++step) {
        calls.step = step;
        Step();
        if (!runner->IsRun()) endedAt = step;
        // StopAll keeps the runner going until the root reports finished.
        if (step == fc.stopAllAfterStep) {
            runner->StopAll();
            EXPECT_TRUE(runner->IsRun());
        }
    }
    EXPECT_EQ(calls.at, fc.callSteps);
    EXPECT_EQ(endedAt, fc.runnerEndsAtStep);
    // Compared exactly, not within a tolerance: a finished move must land on its end value without
    // rounding left over.
    EXPECT_EQ(t->localPosition().x, fc.endX);
    // The runner still holds its root after it has ended, so the root can be asked here.
    EXPECT_TRUE(runner->ato->IsFinish());
}

INSTANTIATE_TEST_SUITE_P(Actions, FlowTest, ::testing::ValuesIn(kFlows), [](const auto& info) {
    // Test names may hold letters, digits and underscores, so the other characters of the
    // description are replaced. Two rows must not become equal this way, as names in a suite have
    // to be unique.
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    // The cast in the loop above matters because isalnum is undefined for negative char values.
    return n;
});

// An object has one runner, and a second RunAction swaps its root. The replaced action keeps its
// state: no jump to the end and no finish, just no more steps.
TEST_F(ActionTest, RunningASecondActionLeavesTheFirstWhereItWas) {
    UseStep(0.25f);
    Transform* t = NewObject();
    auto first = MoveTo::Create(t, {0, 0, 0}, {10, 0, 0}, 1);
    ARunAction* runner = ARunAction::RunAction(t, first);
    Step();
    EXPECT_EQ(t->localPosition().x, 2.5f);
    // Starts at x = 2.5, where one step of 0.25 s has brought the first move (10 x 0.25), so any
    // further step of the first would show up in x.
    auto second = MoveTo::Create(t, {2.5f, 0, 0}, {2.5f, 8, 0}, 1);
    EXPECT_EQ(ARunAction::RunAction(t, second), runner);
    EXPECT_EQ(t->gameObject()->GetComponents<ARunAction>().size(), 1u);
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(t->localPosition(), Vector3(2.5f, 8, 0));
    EXPECT_FALSE(first->IsFinish());  // replaced, not stopped
    // The duration field is the time left: 1 - 0.25 after the single step it got.
    EXPECT_EQ(first->duration, 0.75f);
    EXPECT_FALSE(runner->IsRun());
}

TEST_F(ActionTest, ACallThatStartsTheNextActionOnItsOwnRunner) {
    // The call runs inside the step of the sequence it belongs to; replacing that sequence must not
    // free it mid-step. The new action gets its first step on the next one.
    UseStep(0.25f);
    Transform* t = NewObject();
    ARunAction* runner = nullptr;
    auto chain = ActionQueue::Create({ACallFunc::Create([&] {
        runner = ARunAction::RunAction(t, MoveTo::Create(t, {0, 0, 0}, {0, 4, 0}, 0.5f));
    })});
    // Moving the pointer gives up the test's own reference, which would otherwise keep the
    // sequence alive and hide a runner that frees it too early.
    ARunAction* first = ARunAction::RunAction(t, std::move(chain));
    Step();
    ASSERT_EQ(runner, first);
    // The sequence has just finished, but the runner must judge itself by the new root and stay
    // running.
    EXPECT_TRUE(runner->IsRun());
    EXPECT_EQ(t->localPosition().y, 0);
    Step();
    EXPECT_EQ(t->localPosition().y, 2);
    Step();
    EXPECT_EQ(t->localPosition().y, 4);
    EXPECT_FALSE(runner->IsRun());
}

TEST_F(ActionTest, ANullRootOrTransformStartsNothing) {
    Transform* t = NewObject();
    // A null root still yields the object's runner, merely idle, and stepping it must do no harm.
    // Without a transform there is nothing to attach a runner to, so the result is null.
    ARunAction* runner = ARunAction::RunAction(t, nullptr);
    ASSERT_NE(runner, nullptr);
    EXPECT_FALSE(runner->IsRun());
    Step();
    EXPECT_EQ(ARunAction::RunAction(nullptr, ADelay::Create(1)), nullptr);
}

TEST_F(ActionTest, RunnersStepOnFixedStepsNotFrames) {
    // Three frames of 0.01 s hold one fixed step of 0.02 s (and a half).
    Transform* t = NewObject();
    // UseStep is left out here because the frame and the fixed step have to differ. The test keeps
    // the pointer to read the time left.
    auto delay = ADelay::Create(1);
    ARunAction::RunAction(t, delay);
    for (int i = 0; i < 3; ++i) World::Get().Tick(0.01);
    EXPECT_FLOAT_EQ(delay->duration, 1 - 0.02f);
}

TEST_F(ActionTest, GroupChildrenStepByTheFrameDelta) {
    // One frame of 0.05 s holds two fixed steps of 0.02 s; each gives every child the frame's delta.
    Transform* t = NewObject();
    auto inGroup = ADelay::Create(1);
    auto alone = ADelay::Create(1);
    ARunAction::RunAction(t, Spawn::Create({inGroup}));
    ARunAction::RunAction(NewObject("other"), alone);
    // The lone delay loses 0.04 and the grouped one 0.1, so the same duration passes faster inside
    // a group whenever frames are longer than fixed steps.
    World::Get().Tick(0.05);
    EXPECT_FLOAT_EQ(alone->duration, 1 - 2 * 0.02f);
    EXPECT_FLOAT_EQ(inGroup->duration, 1 - 2 * 0.05f);
}

TEST_F(ActionTest, CallActionsCallOnceAndWhenStopped) {
    int calls = 0;
    auto c = ACallFunc::Create([&] { ++calls; });
    c->OnUpdate(0);
    c->OnUpdate(0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(c->IsFinish());

    // A call with time left waits for it, or for Stop.
    auto later = ACallFunc::Create([&] { ++calls; });
    // Half a second is left after the next update, so the count stays at 1. After Stop, an update
    // of zero length is enough to make the call.
    later->duration = 1;
    later->OnUpdate(0.5f);
    EXPECT_EQ(calls, 1);
    later->Stop();
    later->OnUpdate(0);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTest, AStepThatReentersItsGroupIsIgnored) {
    // A child's callback stepping its own group again once cleared the list being walked.
    std::shared_ptr<Spawn> group;
    int calls = 0;
    // The lambda captures the variable by reference, since it is assigned only after Create
    // returns. A captured copy would be empty.
    group = Spawn::Create({ACallFunc::Create([&] {
                               ++calls;
                               group->OnUpdate(0);
                           }),
                           ADelay::Create(0)});
    group->OnUpdate(0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(group->IsFinish());

    std::shared_ptr<ActionQueue> seq;
    seq = ActionQueue::Create({ACallFunc::Create([&] {
                                   ++calls;
                                   seq->OnUpdate(0);
                               }),
                               ADelay::Create(1)});
    // By the end of this update the sequence has moved on to the delay, which must still have its
    // full second. A nested update that got through would call again or advance the list under the
    // outer one.
    seq->OnUpdate(0);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(seq->IsFinish());
    EXPECT_EQ(seq->m_CurAto->duration, 1);  // the delay has not been stepped by the nested call
}

}  // namespace
}  // namespace quendra::test
