// LuaState: chunks and their errors, script files through the reader, disposal, dotted look-ups.
#include "engine/lua/lua_state.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "engine/lua/boot_script.h"

namespace quendra {
namespace {

// Serves scripts from memory and records the names it is asked for, so the tests can control and
// observe file loading. A reader registers itself as the current instance when constructed, and
// LuaState finds it there, so declaring a MapReader is enough to redirect DoFile, require and
// Start. The tests then take LuaState from running chunks through look-ups and references to
// disposal. Failures are expected both in the returned result and in the log, which LogCapture
// collects, and GetTop() at zero shows that a call left nothing on the Lua stack.
class MapReader : public LuaFileReader {
public:
    std::map<std::string, std::string> files;
    // Holds misses as well as hits, in the order of the requests.
    std::vector<std::string> asked;
    std::optional<std::string> ReadFile(std::string_view name) override {
        asked.emplace_back(name);
        auto it = files.find(std::string(name));
        // nullopt means that there is no such file; an empty script is a hit with an empty string.
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

TEST(LuaStateTest, DoStringReturnsEveryValue) {
    LuaState lua;
    LuaResult r = lua.DoString("return 1, 'two', nil, true, 2.5");
    ASSERT_TRUE(r.ok);
    // The nil in the middle counts as a value and does not cut the list short.
    ASSERT_EQ(r.values.size(), 5u);
    EXPECT_EQ(r[0].ToInteger(), 1);
    EXPECT_EQ(*r[1].AsString(), "two");
    EXPECT_TRUE(r[2].IsNil());
    EXPECT_TRUE(r[3].ToBoolean());
    EXPECT_DOUBLE_EQ(r[4].ToNumber(), 2.5);
    // The results were boxed and taken off the Lua stack.
    EXPECT_EQ(lua.GetTop(), 0);
}

TEST(LuaStateTest, ErrorsComeBackWithTracebackAndAreLoggedOnce) {
    LuaState lua;
    LogCapture log;
    LuaResult r = lua.DoString("local function inner() error('broken') end\ninner()", "Logic/Game.lua");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Logic/Game.lua:1: broken"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("stack traceback:"), std::string::npos);
    EXPECT_NE(r.error.find("inner"), std::string::npos);
    // One failure gives one log line, with the same text as r.error, traceback included.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, r.error);
    EXPECT_EQ(lua.GetTop(), 0);
}

TEST(LuaStateTest, SyntaxAndNonStringErrors) {
    struct Case {
        const char* name;
        const char* code;
        const char* fragment;
    };
    // The first case fails while compiling and never runs. An error value that is not a string is
    // described by its type, unless its metatable has __tostring, whose text is then used.
    const Case cases[] = {
        {"syntax", "return +", "unexpected symbol"},
        {"table error", "error({})", "(error object is a table value)"},
        {"tostring error", "error(setmetatable({}, {__tostring = function() return 'custom' end}))", "custom"},
    };
    LuaState lua;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so a fragment logged by an earlier one cannot satisfy the
        // check.
        LogCapture log;
        LuaResult r = lua.DoString(c.code);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
        EXPECT_TRUE(log.ContainsPart(c.fragment));
    }
}

TEST(LuaStateTest, SetTopAndCollect) {
    LuaState lua;
    // Pushed through the raw API to leave values for SetTop to remove.
    lua_pushnumber(lua.L(), 1);
    lua_pushnumber(lua.L(), 2);
    EXPECT_EQ(lua.GetTop(), 2);
    lua.SetTop(0);
    EXPECT_EQ(lua.GetTop(), 0);
    // newproxy(true) makes a userdata with a metatable of its own. In Lua versions that have
    // newproxy, __gc works on userdata but not on plain tables, hence the proxy.
    ASSERT_TRUE(lua.DoString("collected = false; setmetatable(newproxy and {} or {}, {}); "
                             "local p = newproxy(true); getmetatable(p).__gc = function() collected = true end; p = nil"));
    lua.Collect();
    // The finalizer has run by the time Collect returns.
    EXPECT_TRUE(lua.GetGlobal("collected").ToBoolean());
}

TEST(LuaStateTest, DoFileAndRequireAskTheReader) {
    MapReader reader;
    // Counts its own runs: Game is nil at first, giving 0 + 1 = 1, and a second run makes it 2.
    reader.files["Logic/Game"] = "Game = { loaded = (Game and Game.loaded or 0) + 1 } return 'ran'";
    reader.files["Logic/Util"] = "return { answer = 42 }";
    reader.files["Broken"] = "return +";
    LuaState lua;

    LuaResult r = lua.DoFile("Logic/Game");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(*r[0].AsString(), "ran");
    ASSERT_TRUE(lua.DoFile("Logic/Game"));  // DoFile runs again every time
    EXPECT_EQ(lua.GetGlobal("Game.loaded").ToInteger(), 2);

    // The dot in the module name becomes a slash for the reader. The second require must return
    // the cached table, which the equality and the single request below both prove.
    r = lua.DoString("local u = require 'Logic.Util' return u.answer, require('Logic.Util') == u");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 42);
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_EQ(std::count(reader.asked.begin(), reader.asked.end(), "Logic/Util"), 1);

    LogCapture log;
    // A missing file makes DoFile log and return a failed result, whereas require raises a Lua
    // error, which pcall catches below.
    EXPECT_FALSE(lua.DoFile("Missing"));
    EXPECT_TRUE(log.Contains("Lua: cannot open Missing"));
    r = lua.DoString("return pcall(require, 'Broken')");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r[0].ToBoolean());
    EXPECT_NE(r[1].ToString().find("error loading module 'Broken'"), std::string::npos) << r[1].ToString();
}

TEST(LuaStateTest, PlainReaderSearchesPathsAndRefusesEscapingNames) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that share the temp directory apart.
    fs::path root = fs::temp_directory_path() / ("quendra_lua_reader_" + std::to_string(::getpid()));
    fs::create_directories(root / "a" / "Logic");
    fs::create_directories(root / "b");
    std::ofstream(root / "b" / "Main.lua") << "return 'from b'";
    std::ofstream(root / "a" / "Logic" / "Game.lua") << "return 'game'";
    // Lies one level above both search paths, exactly where the names with dots below would lead
    // if they were followed.
    std::ofstream(root / "secret.lua") << "return 'outside'";

    LuaFileReader reader;
    reader.AddSearchPath((root / "a").string());
    reader.AddSearchPath((root / "b").string());
    reader.AddSearchPath((root / "b").string());
    // Adding b a second time is ignored, so two paths remain out of three calls.
    EXPECT_EQ(reader.SearchPaths().size(), 2u);

    // Case keeps only a pointer to the characters, so the string needs a name that outlives the
    // table. The extension is left off because the reader adds it, as it does for Main.
    const std::string absolute = (root / "secret").string();
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    };
    // Main exists only in b, so finding it proves that the search goes on past the first path.
    // Logic/../../secret starts inside a folder of a and still leaves it, so checking only how a
    // name begins would not be enough.
    const Case cases[] = {
        {"Main", "return 'from b'"},
        {"Main.lua", "return 'from b'"},
        {"Logic/Game", "return 'game'"},
        {"../secret", std::nullopt},
        {"Logic/../../secret", std::nullopt},
        {absolute.c_str(), std::nullopt},
        {"Nothing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader.ReadFile(c.name), c.bytes);
    }
    // The start-up script falls back to the built-in copy; bundle mode finds nothing at all.
    EXPECT_EQ(reader.ReadFile(kBootScriptName), std::string(BootScriptSource()));
    reader.SetBundleMode(true);
    // Main.lua is still on disk; only the mode keeps it from being found.
    EXPECT_EQ(reader.ReadFile("Main"), std::nullopt);
    fs::remove_all(root);
}

TEST(LuaStateTest, ReaderInstanceIsTheLastConstructedUntilDestroyed) {
    // Holds only if no reader is left over from another test in this process.
    EXPECT_EQ(LuaFileReader::Instance(), nullptr);
    {
        MapReader first;
        EXPECT_EQ(LuaFileReader::Instance(), &first);
        {
            MapReader second;
            EXPECT_EQ(LuaFileReader::Instance(), &second);
        }
        // Destroying the current reader clears the instance. It does not go back to first,
        // although that one is still alive.
        EXPECT_EQ(LuaFileReader::Instance(), nullptr);
    }
    EXPECT_EQ(LuaFileReader::Instance(), nullptr);
}

TEST(LuaStateTest, StartRunsTheBootScriptThroughTheReader) {
    {
        LuaState lua;  // no reader: the built-in copy
        ASSERT_TRUE(lua.Start());
        EXPECT_TRUE(lua.GetTable("UpdateBeat", false));
    }
    MapReader reader;
    LuaState lua;
    LogCapture log;
    // Once a reader is registered, Start relies on it alone; MapReader does not have the script,
    // and the built-in copy is not used in its place.
    EXPECT_FALSE(lua.Start());
    EXPECT_TRUE(log.Contains("Lua: cannot open quendra_boot.lua"));
    reader.files[std::string(kBootScriptName)] = "booted = true";
    // A failed Start leaves the state usable, so it can be tried again as soon as the file is
    // there.
    ASSERT_TRUE(lua.Start());
    EXPECT_TRUE(lua.GetGlobal("booted").ToBoolean());
}

TEST(LuaStateTest, GetFunctionByDottedPath) {
    LuaState lua;
    // Child finds inherited only through __index, and callable is a table that works only through
    // __call, so the look-up has to respect metatables.
    ASSERT_TRUE(lua.DoString(R"(
        Game = { OnInitOK = function() return 'ok' end, sub = { deep = function() return 'deep' end },
                 count = 3, callable = setmetatable({}, {__call = function() return 'called' end}) }
        Base = { inherited = function() return 'base' end }
        Child = setmetatable({}, {__index = Base})
        Top = function() return 'top' end
        Bad = setmetatable({}, {__index = function() error('no way') end})
    )"));
    struct Case {
        const char* path;
        const char* result;  // nullptr: not found
    };
    // count is a number, so it can be neither called nor indexed, and Game.count.x must count as
    // not found without raising an error. Empty parts, as in "Game." or ".Game", are not found
    // either.
    const Case cases[] = {
        {"Game.OnInitOK", "ok"}, {"Game.sub.deep", "deep"}, {"Top", "top"},
        {"Child.inherited", "base"}, {"Game.callable", "called"}, {"Game.Missing", nullptr},
        {"Missing.OnInitOK", nullptr}, {"Game.count", nullptr}, {"Game.count.x", nullptr},
        {"Game", nullptr}, {"", nullptr}, {"Game.", nullptr}, {".Game", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        LuaFunction f = lua.GetFunction(c.path);
        if (c.result) {
            ASSERT_TRUE(f);
            EXPECT_EQ(f.Call()[0].ToString(), c.result);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_FALSE(f);
            // The log names the full path and not just the part that failed, and there is exactly
            // one line.
            EXPECT_EQ(log.Texts(), std::vector<std::string>{"Lua function not found: " + std::string(c.path)});
        }
    }
    LogCapture quiet;
    EXPECT_FALSE(lua.GetFunction("Game.Missing", false));
    EXPECT_TRUE(quiet.Lines().empty());
    // An error raised by __index during the look-up is caught and logged, and the caller gets an
    // empty function.
    EXPECT_FALSE(lua.GetFunction("Bad.thing"));
    EXPECT_TRUE(quiet.ContainsPart("no way"));
    EXPECT_EQ(lua.GetTop(), 0);
}

TEST(LuaStateTest, CallPassesBoxedArgumentsAndReturnsEveryResult) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("function echo(...) return select('#', ...), ... end"));
    LuaFunction echo = lua.GetFunction("echo");
    LuaTable table = lua.DoString("return {x = 1}")[0].AsTable();
    // The explicit length keeps the zero byte and the byte 0xff inside the string, which a C
    // string would cut after the first character.
    const std::string bytes("a\0b\xff", 4);
    // The nil values at both ends would be lost if arguments were counted by their content.
    LuaValue args[] = {LuaValue(), true, 7, -2.5, bytes, table, echo, LuaValue()};
    LuaResult r = echo.Call(std::span<const LuaValue>(args));
    ASSERT_TRUE(r.ok);
    // Eight arguments come back behind their own count, so 1 + 8 = 9, and argument i is r[i + 1].
    ASSERT_EQ(r.values.size(), 9u);
    EXPECT_EQ(r[0].ToInteger(), 8);
    EXPECT_TRUE(r[1].IsNil());
    EXPECT_TRUE(r[2].ToBoolean());
    EXPECT_EQ(r[3].ToInteger(), 7);
    EXPECT_DOUBLE_EQ(r[4].ToNumber(), -2.5);
    EXPECT_EQ(*r[5].AsString(), bytes);
    EXPECT_EQ(r[6].AsTable().Get("x").ToInteger(), 1);
    EXPECT_EQ(r[7].GetKind(), LuaValue::Kind::Function);
    EXPECT_TRUE(r[8].IsNil());

    LuaResult none = lua.GetFunction("print").Call();
    EXPECT_TRUE(none.ok);
    // A function that returns nothing gives an empty list, not a single nil.
    EXPECT_TRUE(none.values.empty());
    EXPECT_EQ(lua.GetTop(), 0);
}

TEST(LuaStateTest, CallErrorsCarryTheTraceback) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("function outer(x) local function inner() error('bad ' .. x) end inner() end", "m.lua"));
    LogCapture log;
    LuaResult r = lua.GetFunction("outer").Call("value");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("m.lua:1: bad value"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("in function 'inner'"), std::string::npos) << r.error;
    // r.error is matched as a whole line, so the log must hold the full text with its traceback,
    // once.
    EXPECT_EQ(log.Count(r.error), 1u);
}

TEST(LuaStateTest, TablesReadAndWriteRaw) {
    LuaState lua;
    // The __index function answers every missing key with 'meta', so a read that is not raw would
    // show up at once.
    LuaTable t = lua.DoString("return setmetatable({1, 2, 3, name = 'n'}, {__index = function() return 'meta' end})")[0].AsTable();
    EXPECT_EQ(t.Length(), 3u);
    EXPECT_EQ(t.Get(2).ToInteger(), 2);
    EXPECT_EQ(t.Get("name").ToString(), "n");
    EXPECT_TRUE(t.Get("other").IsNil());
    t.Set("other", 5);
    t.Set(4, "four");
    // Writing index 4 directly after the three existing elements extends the array part.
    EXPECT_EQ(t.ToArray().size(), 4u);
    EXPECT_EQ(t.ToArray()[3].ToString(), "four");
    EXPECT_EQ(t.Get("other").ToInteger(), 5);
}

TEST(LuaStateTest, ReferencesAreReleasedAndOutliveTheirStateHarmlessly) {
    // Declared outside the block so that they live longer than the state they refer to.
    LuaFunction kept;
    LuaTable keptTable;
    {
        LuaState lua;
        ASSERT_TRUE(lua.DoString("function f() return 1 end t = {}"));
        // Measured instead of assumed to be zero, since the state may hold references of its own.
        const size_t base = lua.LiveRefCount();
        {
            LuaFunction f = lua.GetFunction("f");
            LuaFunction copy = f;
            EXPECT_EQ(lua.LiveRefCount(), base + 1);  // copies share one reference
            copy.Dispose();
            EXPECT_FALSE(f);  // Dispose releases it for every copy
            EXPECT_EQ(lua.LiveRefCount(), base);
        }
        {
            LuaFunction f = lua.GetFunction("f");
            EXPECT_EQ(lua.LiveRefCount(), base + 1);
        }
        EXPECT_EQ(lua.LiveRefCount(), base);

        // Dropped on another thread: queued, released on the main thread.
        auto* moved = new LuaFunction(lua.GetFunction("f"));
        // Joining first makes sure that the deletion is complete, so the count below shows that it
        // was queued and not carried out.
        std::thread([moved] { delete moved; }).join();
        EXPECT_EQ(lua.LiveRefCount(), base + 1);
        lua.ReleasePendingRefs();
        EXPECT_EQ(lua.LiveRefCount(), base);

        kept = lua.GetFunction("f");
        keptTable = lua.GetTable("t");
        // Called while kept and keptTable still hold references; both must notice that the state
        // is gone.
        lua.Dispose();
        EXPECT_TRUE(lua.IsDisposed());
        EXPECT_EQ(lua.L(), nullptr);
        EXPECT_FALSE(kept);
    }
    LogCapture log;
    // From here on the handles have no state behind them: a call fails and is logged, reads give
    // nil or 0, and the write is ignored.
    EXPECT_FALSE(kept.Call().ok);
    EXPECT_TRUE(keptTable.Get("x").IsNil());
    keptTable.Set("x", 1);
    EXPECT_EQ(keptTable.Length(), 0u);
    kept.Dispose();
    EXPECT_TRUE(log.Contains("Lua: call of a released or dead function reference"));
}

TEST(LuaStateTest, DisposedStateRefusesWork) {
    LuaState lua;
    lua.Dispose();
    // Disposing twice must be harmless.
    lua.Dispose();
    LogCapture log;
    EXPECT_FALSE(lua.DoString("return 1"));
    EXPECT_FALSE(lua.GetFunction("print"));
    // These have no result to report failure with, so on a disposed state they simply do nothing.
    lua.Collect();
    lua.SetTop(0);
    EXPECT_EQ(lua.GetTop(), 0);
    EXPECT_TRUE(log.Contains("Lua: the state is disposed"));
}

// A script may close its own host (the manager's Close is exported): the state must stay valid
// until the script has returned.
TEST(LuaStateTest, DisposeFromInsideAScriptWaitsForItToReturn) {
    auto lua = std::make_unique<LuaState>();
    // The callback empties the smart pointer, so the test keeps a plain pointer for the calls it
    // makes before the script runs.
    LuaState* raw = lua.get();
    Namespace(*lua, "Host").function("Close", [&lua]() { lua.reset(); });
    // After Close the script goes on allocating and forces a full collection, which would work on
    // freed memory if the state had been closed on the spot.
    ASSERT_TRUE(raw->DoString("function run() Host.Close() local t = {} for i = 1, 100 do t[i] = i end "
                              "collectgarbage() return #t end"));
    // Fetched before the call, because raw must not be used once run has closed the state.
    LuaFunction f = raw->GetFunction("run");
    LuaResult r = f.Call();
    // The owner is already gone, yet the script ran to its end and returned the 100 entries it
    // wrote after Close.
    EXPECT_EQ(lua, nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 100);
    EXPECT_FALSE(f);  // closed once the call returned
}

}  // namespace
}  // namespace quendra
