// The call bridge resolves module.func afresh on every call, whatever the scripts did to their tables.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Every test starts with a registered manager whose state has one module, Game, with one function,
// Add; tests then alter these from script and call through Util.
class CallBridgeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        AppFacade::Reset();
        GameObject::Create("GameManager");
        mgr = Open();
        // Until this flag is set, calls return an empty result without reaching Lua, so every test
        // needs it except where the unset state is the point.
        LuaManager::isStart = true;
    }
    void TearDown() override {
        AppFacade::Reset();
        LuaManager::isStart = false;
        EngineTest::TearDown();
    }
    // Also used in the middle of a test to register a second manager with a new state after the
    // first is removed.
    static LuaManager* Open() {
        auto* m = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        EXPECT_TRUE(m->lua()->DoString("Game = {} function Game.Add(a, b) return a + b end"));
        return m;
    }
    void Run(const std::string& code) { ASSERT_TRUE(mgr->lua()->DoString(code)) << code; }
    // Both forms of the call, which must agree: nullopt when missing, else the first result.
    static std::optional<double> Both(const std::string& module, const std::string& func) {
        // 1.5 and 2.5 are exact in binary, and so are the results expected from them (4.0, 3.75,
        // -1.0 and 17.5), which allows comparison without a tolerance.
        auto boxed = Util::CallMethod(module, func, 1.5, 2.5);
        LuaValue buf[1];
        auto into = Util::CallMethodInto(buf, module, func, 1.5, 2.5);
        EXPECT_EQ(boxed.has_value(), into.has_value()) << module << "." << func;
        if (!boxed || !into) return std::nullopt;
        EXPECT_EQ(static_cast<int>(boxed->size()), *into);
        // A function that was found but returned nothing gives NaN, which equals no expected value
        // and so cannot be mistaken for a result or for a missing function.
        if (boxed->empty()) return std::nan("");
        EXPECT_EQ((*boxed)[0].ToNumber(), buf[0].ToNumber());
        return buf[0].ToNumber();
    }
    LuaManager* mgr = nullptr;
};

TEST_F(CallBridgeTest, EveryCallSeesTheScriptsCurrentTables) {
    struct Case {
        const char* name;
        const char* script;  // run after a first call, so a cached resolution would be stale
        const char* module;
        const char* func;
        std::optional<double> expected;
    };
    // Each script changes what the name leads to. Reassigning Add to a product gives 1.5 * 2.5 =
    // 3.75, and the replaced table gives 1.5 - 2.5 = -1. In the last row the new globals lack _G,
    // so the script first saves the old table in a local; Add then gives 1.5 * 10 + 2.5 = 17.5.
    // The new table also carries setmetatable, though the loop ends there.
    const Case cases[] = {
        {"unchanged", "", "Game", "Add", 4.0},
        {"function reassigned", "Game.Add = function(a, b) return a * b end", "Game", "Add", 3.75},
        {"table replaced", "Game = {Add = function(a, b) return a - b end}", "Game", "Add", -1.0},
        {"function removed", "Game.Add = nil", "Game", "Add", std::nullopt},
        {"module removed", "Game = nil", "Game", "Add", std::nullopt},
        {"module not a table", "Game = 5", "Game", "Add", std::nullopt},
        {"field not callable", "Game.Add = 7", "Game", "Add", std::nullopt},
        {"inherited through __index", "Game = setmetatable({}, {__index = {Add = function() return 9 end}})", "Game",
         "Add", 9.0},
        {"callable table", "Game.Add = setmetatable({}, {__call = function(self, a, b) return a + b + 1 end})", "Game",
         "Add", 5.0},
        {"global through __index", "setmetatable(_G, {__index = {Other = Game}})", "Other", "Add", 4.0},
        {"dotted module", "Game.Sub = {Add = function() return 11 end}", "Game.Sub", "Add", 11.0},
        {"empty module", "", "", "Add", std::nullopt},
        {"empty function", "", "Game", "", std::nullopt},
        {"library functions replaced", "rawget = function() return nil end type = function() return 'table' end",
         "Game", "Add", 4.0},
        // Last: later cases would run in these globals.
        {"globals replaced",
         "local G = _G setfenv(0, {Game = {Add = function(a, b) return a * 10 + b end}, setmetatable = G.setmetatable})",
         "Game", "Add", 17.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case: Game is built anew, and the metatable one case puts on _G is
        // removed so that its fallback names do not leak into later ones.
        Run("Game = {} function Game.Add(a, b) return a + b end setmetatable(_G, nil)");
        ASSERT_EQ(Both("Game", "Add"), 4.0);
        (void)Both(c.module, c.func);  // warms whatever the bridge keeps for these names
        Run(c.script);
        // Opened after the warming call, which may already have logged a missing function, so only
        // the final call can satisfy the check below.
        LogCapture log;
        EXPECT_EQ(Both(c.module, c.func), c.expected);
        if (!c.expected) {
            EXPECT_TRUE(log.ContainsPart("Lua function not found: " + std::string(c.module) + "." + c.func));
        }
    }
}

// What the bridge made for one globals table must not answer once the main thread has others,
// nor miss a change after the first ones come back.
TEST_F(CallBridgeTest, ResolversFollowTheMainThreadsGlobals) {
    // The old globals are saved inside themselves and then handed to the new table together with
    // setfenv; without both, the later script could not switch back.
    Run("Saved = _G");
    EXPECT_EQ(Both("Game", "Add"), 4.0);
    Run("setfenv(0, {Game = {Add = function(a, b) return a * 10 + b end}, setfenv = setfenv, Saved = Saved})");
    EXPECT_EQ(Both("Game", "Add"), 17.5);
    Run("setfenv(0, Saved)");
    EXPECT_EQ(Both("Game", "Add"), 4.0);
    // The change comes after the first globals have returned, so a result remembered from before
    // the switch would still give 4 instead of -1.
    Run("Game.Add = function(a, b) return a - b end");
    EXPECT_EQ(Both("Game", "Add"), -1.0);
}

TEST_F(CallBridgeTest, ErrorsAndResultsKeepTheirShape) {
    Run("function Game.Fail() error('boom') end function Game.Three() return 1, 'two', true end");
    {
        LogCapture log;
        // A function that fails is told apart from one that is missing: the optional holds a
        // value, but the list in it is empty.
        auto r = Util::CallMethod("Game", "Fail");
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->empty());
        EXPECT_TRUE(log.ContainsPart("boom"));
        EXPECT_TRUE(log.ContainsPart("stack traceback"));
    }
    LuaValue two[2];
    // The returned count can exceed the buffer, so a caller must not use it as the limit when
    // reading the buffer.
    EXPECT_EQ(Util::CallMethodInto(two, "Game", "Three"), 3);  // every result counted, two kept
    EXPECT_EQ(two[1].ToString(), "two");
    Run("function Game.Echo(s, n, b) return s .. n, b end");
    LuaValue echo[2];
    const std::string text = "x";
    EXPECT_EQ(Util::CallMethodInto(echo, "Game", "Echo", text, 3, false), 2);
    EXPECT_EQ(echo[0].ToString(), "x3");
    EXPECT_FALSE(echo[1].ToBoolean());
    // Neither the failed call nor the surplus results may leave values on the Lua stack.
    EXPECT_EQ(mgr->lua()->GetTop(), 0);
}

// Each argument count resolves on its own; every one must see a reassignment, pass all its
// arguments and all the results.
TEST_F(CallBridgeTest, EveryArgumentCountSeesTheCurrentFunction) {
    // Returns the argument count followed by the arguments, so three arguments give 3, 1, 2, 3: n
    // + 1 results that expose a lost or reordered value.
    Run("function Game.Count(...) return select('#', ...), ... end");
    auto call = [](int n) {
        std::vector<LuaValue> args;
        for (int i = 1; i <= n; ++i) args.emplace_back(i);
        return Util::CallMethod("Game", "Count", std::span<const LuaValue>(args));
    };
    for (int n = 0; n <= 12; ++n) {
        auto r = call(n);
        ASSERT_TRUE(r) << n;
        ASSERT_EQ(r->size(), static_cast<size_t>(n + 1)) << n;
        EXPECT_EQ((*r)[0].ToNumber(), n);
        for (int i = 1; i <= n; ++i) EXPECT_EQ((*r)[i].ToNumber(), i) << n;  // in order past the inline ones
        if (n > 0) {
            EXPECT_EQ(r->back().ToNumber(), n);
        }
    }
    // The negated count, returned alone, sets the new function apart from the old one.
    Run("Game.Count = function(...) return -select('#', ...) end");
    for (int n = 0; n <= 12; ++n) {
        auto r = call(n);
        ASSERT_TRUE(r && r->size() == 1) << n;
        EXPECT_EQ((*r)[0].ToNumber(), -n);
    }
    Run("Game.Count = nil");
    for (int n = 0; n <= 12; ++n) {
        LogCapture log;
        EXPECT_FALSE(call(n)) << n;
        EXPECT_TRUE(log.ContainsPart("Lua function not found: Game.Count"));
    }
}

// More names than the bridge keeps: what it drops to make room must never answer for another name.
TEST_F(CallBridgeTest, ManyNamesKeepResolvingExactly) {
    // Multiplying by 10 leaves the last digit for the argument, so F7 called with 1 gives 71 and
    // no other name can give the same number in either round.
    Run("for i = 1, 1500 do Game['F' .. i] = function(a) return i * 10 + a end end");
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 1500; ++i) {
            LuaValue out[1];
            ASSERT_EQ(Util::CallMethodInto(out, "Game", "F" + std::to_string(i), round), 1) << i;
            ASSERT_EQ(out[0].ToNumber(), i * 10 + round) << i;
        }
        // Every function is replaced by a wrapper with the same result, so the second round meets
        // new functions under known names while the expected numbers stay as they were. The local
        // old is new in each pass, so each wrapper keeps its own predecessor.
        Run("for i = 1, 1500 do local old = Game['F' .. i] Game['F' .. i] = function(a) return old(a) end end");
    }
}

// A script failing under the bridge shows the frames a direct call of the function shows.
TEST_F(CallBridgeTest, ErrorsShowTheFramesOfADirectCall) {
    // The error is raised one level below the called function, so the traceback has script frames
    // to compare.
    Run("local function inner() error('deep') end function Game.Fail(a, b) inner() end");
    std::string viaBridge, direct;
    {
        LogCapture log;
        ASSERT_TRUE(Util::CallMethod("Game", "Fail", 1, 2));
        for (const auto& t : log.Texts()) viaBridge += t + "\n";
    }
    {
        LogCapture log;
        LuaFunction fn = mgr->lua()->GetFunction("Game.Fail");
        (void)fn.Call(1, 2);
        for (const auto& t : log.Texts()) direct += t + "\n";
    }
    // Checked first because two texts without a traceback could also compare equal.
    ASSERT_NE(viaBridge.find("stack traceback"), std::string::npos);
    // Compares from the message onwards, which leaves out whatever precedes it in the log; text
    // without the message is kept whole so that a difference still shows.
    auto trace = [](const std::string& text) {
        const size_t at = text.find("deep");
        return at == std::string::npos ? text : text.substr(at);
    };
    EXPECT_EQ(trace(viaBridge), trace(direct));
}

// Arguments are pushed without boxing; each must reach Lua exactly as its boxed form does.
TEST_F(CallBridgeTest, UnboxedArgumentsArriveAsTheirBoxedForms) {
    // The type is put in front of the value because tostring alone would make the number 7 and the
    // string "7" look alike.
    Run("function Game.Show(x) return type(x) .. ':' .. tostring(x) end");
    auto viaBox = [](const LuaValue& v) {
        auto r = Util::CallMethod("Game", "Show", std::span<const LuaValue>(&v, 1));
        return r && !r->empty() ? (*r)[0].ToString() : std::string("(none)");
    };
    auto shown = [](const std::optional<Util::CallResults>& r) {
        return r && !r->empty() ? (*r)[0].ToString() : std::string("(none)");
    };
    // The same check for the form that writes into a buffer; anything but exactly one result
    // becomes a marker that matches no expected text.
    auto into = [](const auto& arg) {
        LuaValue out[1];
        return Util::CallMethodInto(out, "Game", "Show", arg) == 1 ? out[0].ToString() : std::string("(none)");
    };
    const char* nullText = nullptr;
    const std::string text = "abc";
    enum class Mode { Two = 2 };
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", 7)), viaBox(LuaValue(7)));
    // The value needs more than 32 bits, so an argument narrowed on the way would show.
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", int64_t{1} << 40)), viaBox(LuaValue(int64_t{1} << 40)));
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", 2.5f)), viaBox(LuaValue(2.5f)));
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", true)), viaBox(LuaValue(true)));
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", Mode::Two)), viaBox(LuaValue(Mode::Two)));
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", "lit")), viaBox(LuaValue("lit")));
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", text)), viaBox(LuaValue(text)));
    // The view starts inside the string, so the pushed text must follow the view's own start and
    // length.
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", std::string_view(text).substr(1))), "string:bc");
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", nullText)), viaBox(LuaValue(nullText)));
    EXPECT_EQ(shown(Util::CallMethod("Game", "Show", LuaValue())), "nil:nil");
    // A null text pointer reaches Lua as an empty string, whereas an empty LuaValue arrives as
    // nil.
    EXPECT_EQ(into(nullText), "string:");
    EXPECT_EQ(into("lit"), "string:lit");
    EXPECT_EQ(mgr->lua()->GetTop(), 0);
}

TEST_F(CallBridgeTest, FollowsTheManagerAndItsState) {
    LuaManager::isStart = false;
    // Before the start the optional holds an empty list, unlike the nullopt given below once the
    // manager is gone.
    EXPECT_EQ(Util::CallMethod("Game", "Add", 1, 2)->size(), 0u);  // before start: empty, nothing called
    LuaManager::isStart = true;
    ASSERT_EQ(Both("Game", "Add"), 4.0);
    AppFacade::Instance().RemoveManager("LuaScriptMgr");
    EXPECT_EQ(Both("Game", "Add"), std::nullopt);
    // Lets a frame pass after the removal before a manager is registered under the same name
    // again.
    Frames(1);
    mgr = Open();  // a new state: names interned in the old one must not be used
    Run("Game.Add = function() return 42 end");
    EXPECT_EQ(Both("Game", "Add"), 42.0);
    // The manager is still registered here, but with its state closed the functions count as
    // missing.
    mgr->Close();
    EXPECT_EQ(Both("Game", "Add"), std::nullopt);
}

// The state is closed while one of its own functions is running. The outer call must still come
// back with a value in its optional, and later calls must report the function as missing.
TEST_F(CallBridgeTest, AScriptMayCloseItsStateInsideACall) {
    Run("function Game.Close() Quendra.LuaHelper.GetLuaManager():Close() return 1 end");
    auto r = Util::CallMethod("Game", "Close");
    ASSERT_TRUE(r);
    EXPECT_EQ(Both("Game", "Add"), std::nullopt);
}

}  // namespace
}  // namespace quendra
