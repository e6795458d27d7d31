// The framework timer's tick and deletion rules.
#include <gtest/gtest.h>

#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "framework/exports.h"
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

// Entries made by scripts: the timer keeps those it lists after the script lets go of them.
TEST_F(TimerTest, ScriptEntriesOutliveTheScriptsHold) {
    auto* go = GameObject::Create("t");
    auto* timer = go->AddComponent<TimerManager>();
    auto* target = go->AddComponent<Ticked>();
    LuaState lua;
    open_engine(lua);
    open_framework(lua);
    auto setup = lua.DoString(R"(
        return function(timer, target)
          local kept = Quendra.TimerInfo.New("Ticked", target)
          timer:AddTimerEvent(kept)
          timer:AddTimerEvent(kept)
          stopped = Quendra.TimerInfo.New("Stopped", target)
          timer:AddTimerEvent(stopped)
          timer:StopTimerEvent(stopped)
          return kept.className, rawequal(kept.target, target), kept.delete
        end)");
    ASSERT_TRUE(setup) << setup.error;
    auto r = setup[0].AsFunction().Call(Ref<Component>(timer), Ref<Component>(target));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r[0].ToString(), "Ticked");
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_FALSE(r[2].ToBoolean());
    lua.Collect();  // the script no longer holds the first entry
    ASSERT_EQ(timer->Objects().size(), 2u);
    Frames(1, 0.25);
    EXPECT_EQ(target->ticks, 1);  // the stopped entry is not run
    EXPECT_EQ(timer->Objects()[0]->tick, 1);

    auto removed = lua.DoString("return stopped.tick, stopped.stop");
    ASSERT_TRUE(removed) << removed.error;
    EXPECT_EQ(removed[0].ToInteger(), 0);
    EXPECT_TRUE(removed[1].ToBoolean());
    auto bad = lua.DoString("return function(timer) timer:AddTimerEvent(nil) end")[0].AsFunction().Call(Ref<Component>(timer));
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error.find("bad argument #2 to 'AddTimerEvent' (Quendra.TimerInfo expected, got nil)"), std::string::npos)
        << bad.error;
    auto remove = lua.DoString("return function(timer) timer:RemoveTimerEvent(stopped) return stopped.delete end");
    auto deleted = remove[0].AsFunction().Call(Ref<Component>(timer));
    ASSERT_TRUE(deleted) << deleted.error;
    EXPECT_TRUE(deleted[0].ToBoolean());
    Frames(4, 0.25);  // the next run drops it
    EXPECT_EQ(timer->Objects().size(), 1u);
    EXPECT_EQ(target->ticks, 2);
}

}  // namespace
}  // namespace quendra
