/*
 * Drives AnimationState with hand-picked time steps and compares the notifications it sends, in
 * order, with an expected string. The fixture loads the hero skeleton and registers one listener
 * per kind of notification, each adding a word to a shared log. SetAnimation and AddAnimation can
 * log words of their own, so tests clear the log after setting up and before the updates they
 * measure. Final poses are checked by applying the state to a separate Skeleton.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "skeleton/hero_skeleton.h"

namespace quendra::test {
namespace {

// Records every notification as a word: "start:attack", "hit7", "complete:attack", "end:attack".
class AnimationStateTest : public ::testing::Test {
protected:
    // Listeners are attached before a test sets its first animation, so its start is logged too.
    // They capture this, and the fixture owns the state that holds them.
    void SetUp() override {
        data = SkeletonData::FromJson(HeroSkeletonJson());
        ASSERT_TRUE(data);
        state = std::make_unique<AnimationState>(data);
        state->OnStart([this](TrackEntry& e) { log.push_back("start:" + e.animationName()); });
        state->OnEnd([this](TrackEntry& e) { log.push_back("end:" + e.animationName()); });
        state->OnComplete([this](TrackEntry& e) { log.push_back("complete:" + e.animationName()); });
        state->OnEvent([this](TrackEntry&, const Event& ev) {
            // Only "hit" carries its number: 7 is the event's default, and the key at 1.0
            // overrides it with 9.
            log.push_back(ev.name + (ev.name == "hit" ? std::to_string(ev.intValue) : std::string()));
        });
    }
    std::string Log() const {
        std::string s;
        for (const auto& w : log) s += (s.empty() ? "" : " ") + w;
        return s;
    }

    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> log;
};

// At a loop boundary the order is fixed: the event at 1.0, then the completion, then the event at
// 0 of the next pass.
TEST_F(AnimationStateTest, EventsFireOncePerCrossingHoweverTimeIsSliced) {
    // 2.5 s of a looping 1 s animation with events at 0, 0.5 and 1.0.
    const char* expected =
        "step hit7 hit9 complete:attack step hit7 hit9 complete:attack step hit7";
    struct Case {
        const char* name;
        float dt;
        int steps;
    };
    // The steps are exact binary fractions, so no rounding moves a step across an event time.
    const Case cases[] = {{"quarter seconds", 0.25f, 10}, {"eighths", 0.125f, 20}, {"one big step", 2.5f, 1},
                          {"whole loops", 1.0f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second case on, this replaces the running entry, so the log is cleared after
        // it.
        auto entry = state->SetAnimation(0, "attack", true);
        log.clear();
        for (int i = 0; i < c.steps; ++i) state->Update(c.dt);
        // Only "whole loops" needs this: 2 x 1.0 is 2.0, leaving 0.5 to reach the same 2.5 s.
        if (c.steps * c.dt < 2.5f) state->Update(2.5f - c.steps * c.dt);
        EXPECT_EQ(Log(), expected);
        EXPECT_EQ(entry->completionCount(), 2);
        EXPECT_FLOAT_EQ(entry->animationTime(), 0.5f);
    }
}

TEST_F(AnimationStateTest, NonLoopingCompletesOnceAndHoldsItsLastPose) {
    auto entry = state->SetAnimation(0, "attack", false);
    EXPECT_EQ(Log(), "start:attack");
    log.clear();
    state->Update(0.25f);
    EXPECT_EQ(Log(), "step") << "an event at time 0 fires on the first update";
    state->Update(0.25f);
    state->Update(0.5f);
    EXPECT_EQ(Log(), "step hit7 hit9 complete:attack");
    for (int i = 0; i < 4; ++i) state->Update(1);
    EXPECT_EQ(entry->completionCount(), 1);
    EXPECT_EQ(Log(), "step hit7 hit9 complete:attack");
    EXPECT_FLOAT_EQ(entry->animationTime(), 1.0f);
    Skeleton s(data);
    state->Apply(s);
    // The setup rotation of 90 plus the last key's 90 gives 180, still held four seconds after the
    // end.
    EXPECT_NEAR(s.FindBone("hip")->rotation, 180, 1e-4);
}

TEST_F(AnimationStateTest, UnknownAnimationChangesNothing) {
    auto entry = state->SetAnimation(1, "attack", true);
    log.clear();
    // The skeleton has no animation called "run". Both calls return null and leave the running
    // entry in place.
    EXPECT_FALSE(state->SetAnimation(1, "run", false));
    EXPECT_FALSE(state->AddAnimation(1, "run", false, 0));
    EXPECT_EQ(state->GetCurrent(1), entry);
    EXPECT_FALSE(state->GetCurrent(0)) << "track 1 works on its own";
    EXPECT_TRUE(log.empty());
}

TEST_F(AnimationStateTest, QueuedAnimationTakesOverAtCompletionWithTheLeftoverTime) {
    state->SetAnimation(0, "attack", false);
    auto idle = state->AddAnimation(0, "idle", true, 0);
    ASSERT_TRUE(idle);
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "attack");
    log.clear();
    state->Update(0.75f);
    state->Update(0.75f);
    EXPECT_EQ(Log(), "step hit7 hit9 complete:attack end:attack start:idle");
    EXPECT_EQ(state->GetCurrent(0), idle);
    // 0.75 + 0.75 is 1.5; attack ends at 1.0, so idle begins with the remaining 0.5.
    EXPECT_FLOAT_EQ(idle->trackTime(), 0.5f);

    // A positive delay counts into the previous entry.
    state->SetAnimation(2, "idle", true);
    auto swap = state->AddAnimation(2, "swap", false, 0.3f);
    state->Update(0.25f);
    EXPECT_NE(state->GetCurrent(2), swap);
    state->Update(0.25f);
    EXPECT_EQ(state->GetCurrent(2), swap);
    // The switch is due at 0.3 and the track has reached 0.5, so swap starts 0.2 in.
    EXPECT_FLOAT_EQ(swap->trackTime(), 0.2f);
}

TEST_F(AnimationStateTest, AddOnAnEmptyTrackWaitsForItsDelay) {
    auto e = state->AddAnimation(0, "attack", false, 0.5f);
    log.clear();
    state->Update(0.25f);
    EXPECT_TRUE(log.empty()) << "not started yet";
    Skeleton s(data);
    state->Apply(s);
    EXPECT_EQ(s.FindBone("hip")->rotation, 90) << "nothing applied during the delay";
    // Total time is now 0.75, past the 0.5 delay, so the entry has run 0.25 and fires its event at
    // 0.
    state->Update(0.5f);
    EXPECT_EQ(Log(), "step");
    EXPECT_FLOAT_EQ(e->trackTime(), 0.25f);
}

TEST_F(AnimationStateTest, ListenersMayReplaceTheAnimationThatCompleted) {
    // What a character control does: on completion, play the next animation on the same track.
    state->OnComplete([this](TrackEntry& e) {
        if (e.animationName() == "attack") {
            state->ClearTracks();
            state->SetAnimation(0, "idle", true);
        }
    });
    state->SetAnimation(0, "attack", false);
    log.clear();
    state->Update(1.25f);
    EXPECT_EQ(Log(), "step hit7 hit9 complete:attack end:attack start:idle");
    ASSERT_TRUE(state->GetCurrent(0));
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "idle");
    state->Update(0.5f);
    // The 0.25 left over from the 1.25 step is not passed to an animation set by a listener; idle
    // has only this 0.5.
    EXPECT_FLOAT_EQ(state->GetCurrent(0)->trackTime(), 0.5f);
}

TEST_F(AnimationStateTest, TimeScalesMultiply) {
    auto e = state->SetAnimation(0, "attack", true);
    state->timeScale = 2;
    e->timeScale = 0.5f;
    state->Update(0.5f);
    // 0.5 x 2 x 0.5 gives 0.5. The next step adds 0.25 x 2 x 2 = 1.0 and ends at 1.5.
    EXPECT_FLOAT_EQ(e->trackTime(), 0.5f);
    e->timeScale = 2;
    log.clear();
    state->Update(0.25f);
    EXPECT_EQ(Log(), "hit9 complete:attack step hit7") << "(0.5, 1.5]: the event at 0.5 had already fired";
}

TEST_F(AnimationStateTest, ZeroLengthLoopCompletesOncePerUpdate) {
    auto e = state->SetAnimation(0, "flash", true);
    log.clear();
    state->Update(0.1f);
    state->Update(0.1f);
    EXPECT_EQ(Log(), "step complete:flash step complete:flash");
    auto once = state->SetAnimation(1, "flash", false);
    state->Update(0.1f);
    state->Update(0.1f);
    EXPECT_EQ(once->completionCount(), 1);
    // The looping entry ran through all four updates, two of them before track 1 was set.
    EXPECT_EQ(e->completionCount(), 4);
}

TEST_F(AnimationStateTest, ClearTracksEndsEverythingAndRemovedListenersStayQuiet) {
    state->SetAnimation(0, "attack", true);
    state->SetAnimation(3, "idle", true);
    // The count is the highest index used plus one, so the unused tracks 1 and 2 are included.
    EXPECT_EQ(state->trackCount(), 4);
    log.clear();
    int id = state->OnEnd([this](TrackEntry&) { log.push_back("extra"); });
    state->RemoveListener(id);
    state->ClearTracks();
    EXPECT_EQ(Log(), "end:attack end:idle");
    EXPECT_FALSE(state->GetCurrent(0));
    state->Update(1);
    EXPECT_EQ(Log(), "end:attack end:idle");
}

}  // namespace
}  // namespace quendra::test
