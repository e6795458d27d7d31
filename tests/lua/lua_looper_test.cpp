// The looper and the start-up script's events.
#include "engine/lua/lua_looper.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/lua/binding.h"

namespace quendra {
namespace {

// Registers Lua handlers on the script's events, drives them with World::Tick and reads back what
// they did as text. Handlers call note(), which appends to a Lua table, and Log() joins that
// table, so one string comparison checks both the order and the number of calls. SetUp starts the
// state before handing it to the looper, because Start runs the script that defines UpdateBeat and
// the other events. The world and the time scale are global, so the fixture resets them around
// each test.
class LuaLooperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects left by tests that ran earlier in the same process would otherwise be ticked
        // along with this looper.
        World::Shutdown();
        ASSERT_TRUE(lua.Start());
        ASSERT_TRUE(lua.DoString("log = {} function note(s) log[#log + 1] = s end"));
        looper = GameObject::Create("lua")->AddComponent<LuaLooper>();
        looper->SetState(lua);
    }
    void TearDown() override {
        // Done here and not at the end of the test that changes it, so that a failed ASSERT cannot
        // leave half speed to the tests that follow.
        Time::SetTimeScale(1);
        World::Shutdown();
    }
    std::string Log() {
        LuaResult r = lua.DoString("return table.concat(log, ' ')");
        return r ? r[0].ToString() : r.error;
    }

    LuaState lua;
    LuaLooper* looper = nullptr;
};

TEST_F(LuaLooperTest, FiresEachEventWithItsTimes) {
    ASSERT_TRUE(lua.DoString(R"(
        UpdateBeat:Add(function(dt, unscaled) note(string.format('u%.2f/%.2f', dt, unscaled)) end)
        LateUpdateBeat:Add(function() note('late') end)
        FixedUpdateBeat:Add(function(fixed) note(string.format('f%.2f', fixed)) end))"));
    Time::SetTimeScale(0.5f);
    World::Get().Tick(0.08);  // 0.04 s of game time: two fixed steps
    // Fixed steps come before the update and late update comes last. The scaled time is 0.08 * 0.5
    // = 0.04, while the second argument stays at the real 0.08.
    EXPECT_EQ(Log(), "f0.02 f0.02 u0.04/0.08 late");
}

TEST_F(LuaLooperTest, HandlersWithSelfAndRemovalWhileFiring) {
    ASSERT_TRUE(lua.DoString(R"(
        local obj = { name = 'obj' }
        function obj.tick(self) note(self.name) end
        local function once() note('once') UpdateBeat:Remove(once) end
        local function adder() note('adder') UpdateBeat:Remove(adder) UpdateBeat:Add(function() note('added') end) end
        local function victim() note('victim') end
        UpdateBeat:Add(obj.tick, obj)
        UpdateBeat:Add(once)
        UpdateBeat:Add(adder)
        UpdateBeat:Add(function() UpdateBeat:Remove(victim) end)
        UpdateBeat:Add(victim))"));
    World::Get().Tick(0.1);
    // A handler that removes itself does not make the next one be skipped, victim is removed
    // before its turn comes, and the function added by adder waits for the next tick.
    EXPECT_EQ(Log(), "obj once adder");
    World::Get().Tick(0.1);
    EXPECT_EQ(Log(), "obj once adder obj added");
    // Left are obj.tick, the function that removes victim, and the one added by adder. Removing
    // victim a second time changed nothing.
    EXPECT_EQ(lua.DoString("return UpdateBeat:Count()")[0].ToInteger(), 3);
}

TEST_F(LuaLooperTest, AFailingHandlerIsLoggedWithTracebackAndTheOthersStillRun) {
    ASSERT_TRUE(lua.DoString(R"(
        UpdateBeat:Add(function() error('broken handler') end)
        UpdateBeat:Add(function() note('second') end))",
                             "game.lua"));
    LogCapture log;
    World::Get().Tick(0.1);
    World::Get().Tick(0.1);
    EXPECT_EQ(Log(), "second second");
    // One line per tick: a failing handler stays registered and fails again in the next frame.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("UpdateBeat: game.lua:2: broken handler\nstack traceback:"), std::string::npos)
        << log.Lines()[0].text;
}

TEST_F(LuaLooperTest, ReleasesReferencesDroppedOffTheMainThreadEachFrame) {
    ASSERT_TRUE(lua.DoString("function f() end"));
    // Any references the looper takes on its first frame are then already part of the count below.
    World::Get().Tick(0.1);
    const size_t before = lua.LiveRefCount();
    auto* dropped = new LuaFunction(lua.GetFunction("f"));
    std::thread([dropped] { delete dropped; }).join();
    // The join has finished the deletion, yet the count has not dropped: the release is only
    // queued until the next tick.
    EXPECT_EQ(lua.LiveRefCount(), before + 1);
    World::Get().Tick(0.1);
    EXPECT_EQ(lua.LiveRefCount(), before);
}

TEST_F(LuaLooperTest, WithoutEventsItLogsOnceAndKeepsQuiet) {
    LuaState bare;  // the start-up script never ran
    LogCapture log;
    LuaLooper* other = GameObject::Create("bare")->AddComponent<LuaLooper>();
    // The local state dies before TearDown destroys this component, so the looper must cope with a
    // state that is gone.
    other->SetState(bare);
    World::Get().Tick(0.1);
    World::Get().Tick(0.1);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Lua function not found: UpdateBeat",
                                                      "Lua function not found: LateUpdateBeat",
                                                      "Lua function not found: FixedUpdateBeat"}));
}

TEST_F(LuaLooperTest, OutlivesItsState) {
    ASSERT_TRUE(lua.DoString("UpdateBeat:Add(function() note('tick') end)"));
    World::Get().Tick(0.1);
    // The component stays in the world and keeps being ticked with a state that can no longer run
    // handlers.
    lua.Dispose();
    LogCapture log;
    World::Get().Tick(0.1);
    World::Get().Tick(0.1);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace quendra
