// Engine.Debug.Log* as scripts call them: any number of values of any kind, one line each call.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"

namespace quendra {
namespace {

// Rows share one Lua state but differ in how arguments become text: numbers, nil and booleans
// print as words, a table goes through its __tostring, and one space separates neighbours. The
// 9000-character and 300-argument rows show that neither a long value nor a long list is cut or
// split.
TEST(DebugLogTest, JoinsEveryArgumentLikePrintIntoOneLine) {
    LuaState lua;
    open_engine(lua);
    struct Case {
        const char* name;
        const char* call;
        std::string line;
        LogLevel level;
    };
    const Case cases[] = {
        {"one string", "Engine.Debug.Log('hello')", "hello", LogLevel::Info},
        {"two arguments", "Engine.Debug.Log('a', 'b')", "a b", LogLevel::Info},
        {"mixed kinds", "Engine.Debug.LogWarning(1, nil, true, 'x')", "1 nil true x", LogLevel::Warning},
        {"no argument", "Engine.Debug.LogError()", "", LogLevel::Error},
        {"long string", "Engine.Debug.Log(string.rep('y', 9000), 'end')", std::string(9000, 'y') + " end",
         LogLevel::Info},
        {"many arguments", "Engine.Debug.Log(unpack((function() local t = {} for i = 1, 300 do t[i] = i end return t end)()))",
         [] {
             std::string s;
             // The space goes before every number except the first, giving "1 2 3 ... 300" with no
             // trailing space.
             for (int i = 1; i <= 300; ++i) s += (i > 1 ? " " : "") + std::to_string(i);
             return s;
         }(),
         LogLevel::Info},
        {"__tostring", "Engine.Debug.Log(setmetatable({}, {__tostring = function() return 'custom' end}), 2)",
         "custom 2", LogLevel::Info},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        LuaResult r = lua.DoString(c.call, "t.lua");
        ASSERT_TRUE(r.ok) << r.error;
        auto lines = log.Lines();
        // This has to be fatal because lines[0] is read next. A call with no arguments still
        // counts as one line, with empty text.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_EQ(lines[0].level, c.level);
    }
}

TEST(DebugLogTest, AFailingTostringIsRaisedToTheScriptAndNothingIsLogged) {
    LuaState lua;
    open_engine(lua);
    struct Case {
        const char* name;
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"tostring raises", "Engine.Debug.Log('a', setmetatable({}, {__tostring = function() error('boom', 0) end}))",
         "boom"},
        {"tostring returns no string", "tostring = function() return {} end Engine.Debug.Log('a')",
         "'tostring' must return a string to 'Log'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second row replaces the global tostring, so the wrapper saves it and puts it back
        // after the pcall. The pcall turns the raised error into return values, which is why
        // DoString succeeds while r[0] is false and r[1] holds the message.
        LuaResult r = lua.DoString(std::string("local saved = tostring local ok, e = pcall(function() ") + c.call +
                                   " end) tostring = saved return ok, e");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r[0].ToBoolean());
        // A substring match leaves room for a position prefix in front of the message.
        EXPECT_NE(r[1].ToString().find(c.error), std::string::npos) << r[1].ToString();
    }
    // The capture begins after the loop, so it watches just the call below.
    LogCapture log;
    (void)lua.DoString("pcall(Engine.Debug.Log, setmetatable({}, {__tostring = function() error('x') end}))");
    EXPECT_TRUE(log.Texts().empty());
}

}  // namespace
}  // namespace quendra
