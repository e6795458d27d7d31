// Script routines on a host component: frame and time waits, stopping, errors, lifetimes.
#include "engine/lua/lua_routines.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/lua/binding.h"

namespace quendra {
namespace {

// Runs Lua functions as routines that belong to a host component and checks when they resume and
// how they end. OpenRoutines ties the coroutine helpers of a started state to the host;
// coroutine.start then runs a function at once up to its first wait, and World::Tick resumes it
// from there. The tests compare the text collected by note() after a known number of ticks.
// World's routine count shows whether a finished, stopped or failed routine was really dropped.
class LuaRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Shutdown();
        // A plain component is enough, since it only has to own the routines; destroying its game
        // object ends them.
        host = GameObject::Create("host")->AddComponent<Component>();
        ASSERT_TRUE(lua.Start());
        OpenRoutines(lua, host);
        ASSERT_TRUE(lua.DoString("log = {} function note(s) log[#log + 1] = s end"));
    }
    void TearDown() override { World::Shutdown(); }

    std::string Log() {
        LuaResult r = lua.DoString("return table.concat(log, ' ')");
        return r ? r[0].ToString() : r.error;
    }
    // dt is real time, before the time scale is applied.
    void Tick(int frames = 1, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) World::Get().Tick(dt);
    }

    LuaState lua;
    Component* host = nullptr;
};

TEST_F(LuaRoutinesTest, RunsToTheFirstWaitInsideStartThenOncePerWait) {
    ASSERT_TRUE(lua.DoString(R"(
        co = coroutine.start(function(a, b)
            note('start' .. a .. b)
            coroutine.step()
            note('frame1')
            coroutine.step(2)
            note('frame3')
            coroutine.yield()
            note('frame4')
        end, 1, 2)
        note('after')
        kind = type(co))"));
    // expected[n] is the log after n ticks, and entry 0 is the state right after start returns.
    // step(2) covers frames 2 and 3, so entry 2 repeats entry 1; a bare yield waits one frame,
    // like step().
    const char* expected[] = {"start12 after", "start12 after frame1", "start12 after frame1",
                              "start12 after frame1 frame3", "start12 after frame1 frame3 frame4"};
    EXPECT_EQ(Log(), expected[0]);
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        Tick();
        EXPECT_EQ(Log(), expected[frame]);
    }
    EXPECT_EQ(lua.GetGlobal("kind").ToString(), "thread");
    // Running off the end of the function is enough to drop the routine; no stop is needed.
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

TEST_F(LuaRoutinesTest, WaitsGameSeconds) {
    Time::SetTimeScale(0.5f);
    ASSERT_TRUE(lua.DoString("coroutine.start(function() coroutine.wait(0.25) note('done') end)"));
    // Each frame adds 0.1 * 0.5 = 0.05 s, so four frames reach only 0.2 s.
    Tick(4);  // 0.25 s of game time at half speed: 5 frames of 0.1 s
    EXPECT_EQ(Log(), "");
    Tick();
    EXPECT_EQ(Log(), "done");
    // TearDown of this fixture does not touch the time scale, so the test puts it back itself.
    Time::SetTimeScale(1);
}

TEST_F(LuaRoutinesTest, StopFromOutsideDropsTheRoutineAtOnce) {
    LogCapture log;
    ASSERT_TRUE(lua.DoString(R"(
        framed = coroutine.start(function() while true do note('f') coroutine.step() end end)
        timed = coroutine.start(function() coroutine.wait(100) note('never') end))"));
    Tick();
    EXPECT_EQ(World::Get().routines().Count(), 2u);
    // framed is stopped twice on purpose: stopping a routine that has already ended must do
    // nothing and log nothing.
    ASSERT_TRUE(lua.DoString("coroutine.stop(framed) coroutine.stop(timed) coroutine.stop(framed)"));
    // Checked before the next tick, since stop has to drop both kinds of wait immediately.
    EXPECT_EQ(World::Get().routines().Count(), 0u);
    Tick(3);
    // One f comes from inside start and one from the single tick before the stop.
    EXPECT_EQ(Log(), "f f");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LuaRoutinesTest, ARoutineStoppingItselfEndsAtItsNextWait) {
    LogCapture log;
    // The first step lets start return and co be assigned before the body uses it. A running
    // routine cannot be cut off in the middle, so b is still noted and the next step ends it.
    ASSERT_TRUE(lua.DoString(R"(
        co = coroutine.start(function()
            coroutine.step()
            note('a')
            coroutine.stop(co)
            note('b')
            coroutine.step()
            note('never')
        end))"));
    Tick(3);
    EXPECT_EQ(Log(), "a b");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

TEST_F(LuaRoutinesTest, ErrorsAreLoggedWithTracebackAndEndTheRoutine) {
    LogCapture log;
    // The first routine fails inside start itself, yet the chunk succeeds: the error is logged and
    // not passed on to the caller.
    ASSERT_TRUE(lua.DoString(R"(
        coroutine.start(function() error('at once') end)
        coroutine.start(function()
            coroutine.step()
            local function deeper() error('later') end
            deeper()
        end))",
                             "routines.lua"));
    Tick(2);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("routines.lua:2: at once"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find("routines.lua:5: later\nstack traceback:"), std::string::npos)
        << log.Lines()[1].text;
    EXPECT_NE(log.Lines()[1].text.find("deeper"), std::string::npos);
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

TEST_F(LuaRoutinesTest, WaitingOutsideARoutineIsAnError) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The wrap case runs inside a real coroutine and must fail all the same, because only one made
    // by coroutine.start can be resumed by the world.
    const Case cases[] = {
        {"coroutine.wait(1)", "coroutine.wait must be called inside a routine started by coroutine.start"},
        {"coroutine.step()", "coroutine.step must be called inside a routine started by coroutine.start"},
        {"coroutine.wrap(function() coroutine.wait(1) end)()",
         "coroutine.wait must be called inside a routine started by coroutine.start"},
        {"coroutine.start(5)", "bad argument #1 to 'start' (function expected, got number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        LuaResult r = lua.DoString(std::string("return pcall(function() ") + c.code + " end)");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r[0].ToBoolean());
        EXPECT_NE(r[1].ToString().find(c.message), std::string::npos) << r[1].ToString();
    }
}

TEST_F(LuaRoutinesTest, RoutinesDieWithTheirHost) {
    ASSERT_TRUE(lua.DoString("coroutine.start(function() while true do note('x') coroutine.step() end end)"));
    Tick();
    World::Get().Destroy(host->gameObject());
    Tick(2);
    // One x from start and one from the tick before Destroy; the two ticks afterwards add none.
    EXPECT_EQ(Log(), "x x");
    // The Lua state is still alive here, so a new start has to report the missing host as a Lua
    // error.
    LuaResult r = lua.DoString("return pcall(coroutine.start, function() end)");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r[0].ToBoolean());
    EXPECT_NE(r[1].ToString().find("script routines: the host component is gone"), std::string::npos);
}

TEST_F(LuaRoutinesTest, AStateDisposedWhileARoutineWaitsEndsItQuietly) {
    ASSERT_TRUE(lua.DoString("coroutine.start(function() coroutine.step() note('never') end)"));
    lua.Dispose();
    LogCapture log;
    // With the state gone there is nothing left to resume, so these ticks must neither log an
    // error nor leave the routine in the count.
    Tick(2);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

// Uses no fixture, because the case is a started state without OpenRoutines: the helpers exist but
// raise an error that gives the reason.
TEST(LuaRoutinesWithoutHost, HelpersSayTheyAreUnavailable) {
    LuaState lua;
    ASSERT_TRUE(lua.Start());
    LuaResult r = lua.DoString("return pcall(coroutine.start, function() end)");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r[0].ToBoolean());
    EXPECT_NE(r[1].ToString().find("script routines are not available"), std::string::npos);
}

}  // namespace
}  // namespace quendra
