// The framework timer's tick and deletion rules.
#include <gtest/gtest.h>

#include "framework/timer_manager.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

struct Ticked : Component, ITimerBehaviour {
    int ticks = 0;
    void TimerUpdate() override { ++ticks; }
};

class TimerTest : public test::EngineTest {};

TEST_F(TimerTest, TicksEverySecondFromItsFirstFrame) {
    auto* go = GameObject::Create("t");
    auto* timer = go->AddComponent<TimerManager>();
    auto* target = go->AddComponent<Ticked>();
    auto info = std::make_shared<TimerInfo>("Ticked", target);
    timer->AddTimerEvent(info);
    timer->AddTimerEvent(info);  // listed once
    EXPECT_EQ(timer->Objects().size(), 1u);
    Frames(1, 0.25);  // Start runs StartTimer(1): one run at once
    EXPECT_EQ(target->ticks, 1);
    Frames(3, 0.25);
    EXPECT_EQ(target->ticks, 1);
    Frames(1, 0.25);  // one second after the first run
    EXPECT_EQ(target->ticks, 2);
    EXPECT_EQ(info->tick, 2);
}

TEST_F(TimerTest, StopDeleteAndResumeRules) {
    auto* go = GameObject::Create("t");
    auto* timer = go->AddComponent<TimerManager>();
    auto* a = go->AddComponent<Ticked>();
    auto* b = GameObject::Create("b")->AddComponent<Ticked>();
    auto ia = std::make_shared<TimerInfo>("A", a);
    auto ib = std::make_shared<TimerInfo>("B", b);
    auto noHook = std::make_shared<TimerInfo>("C", GameObject::Create("plain"));
    timer->AddTimerEvent(ia);
    timer->AddTimerEvent(ib);
    timer->AddTimerEvent(noHook);

    timer->Run();
    EXPECT_EQ(ia->tick, 1);
    EXPECT_EQ(noHook->tick, 0);  // no hook: skipped, not counted

    timer->StopTimerEvent(ia);
    timer->Run();
    EXPECT_EQ(ia->tick, 1);
    EXPECT_EQ(ib->tick, 2);

    // Resume clears only the deletion mark; the stop stays.
    timer->ResumeTimerEvent(ia);
    timer->Run();
    EXPECT_EQ(ia->tick, 1);

    timer->RemoveTimerEvent(ib);
    timer->ResumeTimerEvent(ib);  // before the next run: kept
    timer->Run();
    EXPECT_EQ(ib->tick, 4);
    timer->RemoveTimerEvent(ib);
    timer->Run();  // marked entries are skipped, then removed
    EXPECT_EQ(ib->tick, 4);
    EXPECT_EQ(timer->Objects().size(), 2u);

    // Unlisted infos are ignored.
    auto stranger = std::make_shared<TimerInfo>("D", a);
    timer->RemoveTimerEvent(stranger);
    EXPECT_FALSE(stranger->delete_);
}

}  // namespace
}  // namespace quendra
