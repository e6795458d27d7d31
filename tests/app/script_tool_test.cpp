// `quendra script` and `quendra run` as a user calls them.
#include <gtest/gtest.h>

#include <string>

#include "devserver/devserver_process.h"
#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace quendra {
namespace {

// A command line as a user types it, standard error included.
test::CommandResult Shell(const std::string& cmd) { return test::RunCommand(cmd, {}, true); }

// The directory is a macro set by the build, so the tests run the player built alongside them.
const std::string kPlayer = std::string(QUENDRA_BIN_DIR) + "/quendra";

// With --dt 0.1 the frame count is predictable: three frames for step(3), then ten more for one
// second of waiting, 13 in all. The bridge line checks that calling a Lua function that does not
// exist gives nil and no error.
TEST(ScriptToolTest, RunsTheFileAsARoutineWithFramesGoingBy) {
    test::TempDir dir;
    test::WriteFile(dir / "t.lua", R"(
        local f0 = Engine.Time.frameCount
        print("start", Quendra.LuaManager.isStart)
        coroutine.step(3)
        print("stepped", Engine.Time.frameCount - f0)
        coroutine.wait(1)
        print("waited", Engine.Time.frameCount - f0)
        print("bridge", Quendra.Util.CallMethod("Nobody", "Nothing") == nil)
    )");
    // Lua's print puts a tab between its arguments, hence the \t in the expected texts.
    auto r = Shell(kPlayer + " script " + (dir / "t.lua") + " --dt 0.1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("start\ttrue"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stepped\t3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("waited\t13"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bridge\ttrue"), std::string::npos) << r.output;
}

TEST(ScriptToolTest, RoutinesStartRoutinesAndKeepTheirOwnReferences) {
    // References taken inside a routine once came off the wrong stack (the main thread's).
    test::TempDir dir;
    // The inner routine is started from within the outer one after the outer has been suspended
    // and resumed. The buffer is made while both are pending and read once they are done, so 5
    // comes back only if its bytes outlived the switching between routines.
    test::WriteFile(dir / "nest.lua", R"(
        local done = false
        coroutine.start(function()
            coroutine.step(3)
            Engine.Debug.Log("outer")
            coroutine.start(function()
                coroutine.step(2)
                done = true
            end)
        end)
        local b = Quendra.ByteBuffer.New()
        b:WriteInt(5)
        while not done do coroutine.step(1) end
        print("nested done", Quendra.ByteBuffer.New(b:ToBytes()):ReadInt())
    )");
    auto r = Shell(kPlayer + " script " + (dir / "nest.lua"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("nested done\t5"), std::string::npos) << r.output;
}

TEST(ScriptToolTest, AScriptDrivesTheBattlePanel) {
    // The panel added by name, clicked and typed into by the script, calling the script back.
    test::TempDir dir;
    // Each press and release is followed by a frame, so the panel sees them as separate events.
    // Ctrl+A selects the old text, so 123 replaces it instead of being added to it. The callbacks
    // are defined before the component is added, so they are in place whenever the panel calls.
    test::WriteFile(dir / "panel.lua", R"(
        BattleTool = {}
        function BattleTool.InitActor(l, r) print("InitActor", l.x, r.z) end
        function BattleTool.Fight(a, b, d, s) print("Fight", a, b, table.concat(d, ","), s) end
        local function click(name)
            local p = Engine.DebugGui.ItemPoint(name)
            assert(p, name .. " was not drawn")
            Engine.PointerInput.PressPointer(p.x, p.y)
            coroutine.step(1)
            Engine.PointerInput.ReleasePointer(p.x, p.y)
            coroutine.step(1)
        end
        Engine.GameObject.New("Tool"):AddComponent("BattleTool")
        coroutine.step(2)
        click("actionID")
        Engine.KeyboardInput.PressKey("left ctrl")
        Engine.KeyboardInput.PressKey("a")
        coroutine.step(1)
        Engine.KeyboardInput.ReleaseKey("a")
        Engine.KeyboardInput.ReleaseKey("left ctrl")
        Engine.KeyboardInput.TypeText("123")
        coroutine.step(1)
        click("开始战斗")
    )");
    // An item that was not drawn trips the assert inside click, and the run then fails with status
    // 1 and the item's name in the output.
    auto r = Shell(kPlayer + " script " + (dir / "panel.lua"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("InitActor\t1510\t1511"), std::string::npos) << r.output;
    // Only 123 was typed by the script; the other values are what the panel holds by itself.
    EXPECT_NE(r.output.find("Fight\t123\t4\t2,0,0\t1032003"), std::string::npos) << r.output;
}

TEST(ScriptToolTest, ScriptErrorsExitOneWithTheTraceback) {
    test::TempDir dir;
    test::WriteFile(dir / "bad.lua", "print('before')\ncoroutine.step(1)\nlocal t = nil\nprint(t.field)\n");
    auto r = Shell(kPlayer + " script " + (dir / "bad.lua"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("before"), std::string::npos);
    EXPECT_NE(r.output.find("bad.lua:4:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stack traceback"), std::string::npos) << r.output;

    // A file that does not compile counts as a script error, status 1. A file that does not exist
    // is a bad argument, status 2, as the next test shows.
    test::WriteFile(dir / "syntax.lua", "this is not lua");
    EXPECT_EQ(Shell(kPlayer + " script " + (dir / "syntax.lua")).status, 1);
}

TEST(ScriptToolTest, BadArgumentsAndPackagesExitTwo) {
    test::TempDir dir;
    // The cases cover a missing or unknown command, a missing --app, a package that is not there,
    // malformed numbers, sizes and picture requests, an option that script does not take, and a
    // script file that does not exist.
    const std::string cases[] = {
        kPlayer,
        kPlayer + " fly",
        kPlayer + " run --data " + dir.str(),
        kPlayer + " run --app " + (dir / "missing.apk") + " --data " + dir.str(),
        kPlayer + " run --app " + dir.str() + " --data " + (dir / "d") + " --frames many",
        kPlayer + " run --app " + dir.str() + " --data " + (dir / "d") + " --size 0x10",
        kPlayer + " run --app " + dir.str() + " --data " + (dir / "d") + " --size 640",
        kPlayer + " run --app " + dir.str() + " --data " + (dir / "d") + " --screenshot 10",
        kPlayer + " run --app " + dir.str() + " --data " + (dir / "d") + " --screenshot x:a.png",
        kPlayer + " script x.lua --window",
        kPlayer + " script " + (dir / "missing.lua"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        auto r = Shell(c);
        EXPECT_EQ(r.status, 2) << r.output;
        // Status 2 alone would not tell the user what was wrong, so a message with the program's
        // name in front is required too.
        EXPECT_NE(r.output.find("quendra: "), std::string::npos);
    }
    // A folder package without the scene "main".
    test::WriteFile(dir / "pkg/builtin/readme.txt", "nothing");
    auto r = Shell(kPlayer + " run --app " + (dir / "pkg") + " --data " + (dir / "d") + " --frames 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("no scene \"main\""), std::string::npos) << r.output;
}

TEST(ScriptToolTest, HelpAnswersWithUsageOptionsAndExitStatuses) {
    // Help is recognised after a command as well. In the last case x.lua does not exist, yet the
    // answer is usage and status 0, so the flag is handled before the script file is looked for.
    for (const char* flag : {"--help", "-h", "run --help", "script x.lua -h"}) {
        SCOPED_TRACE(flag);
        auto r = Shell(kPlayer + " " + flag);
        EXPECT_EQ(r.status, 0) << r.output;
        for (const char* part : {"usage: quendra run", "--timeout", "exit status of run:", "4  the frame or time budget"})
            EXPECT_NE(r.output.find(part), std::string::npos) << part;
    }
}

// A package whose scene never starts the game: only the budget can end the run.
TEST(ScriptToolTest, ABudgetThatRunsOutBeforeTheScriptsStartIsAFailure) {
    test::TempDir dir;
    // The scene has to exist, otherwise the run would end with status 2 for a bad package and
    // never reach its budget.
    test::WriteFile(dir / "pkg/builtin/Scenes/main.scene.json", R"({"objects": []})");
    struct Case {
        const char* name;
        std::string args;
        const char* why;
    };
    // One case is limited by frames and the other by real time. The reason in the output must name
    // the limit that ran out, since both exit with the same status.
    const Case cases[] = {
        {"frames", " --frames 5", "(the frame limit ran out)"},
        {"real time", " --fast --timeout 0.3", "(the time limit ran out)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Shell(kPlayer + " run --app " + (dir / "pkg") + " --data " + (dir / "d") + c.args);
        EXPECT_EQ(r.status, 4) << r.output;
        EXPECT_NE(r.output.find("the game scripts did not start"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.why), std::string::npos) << r.output;
    }
    // A script gets the same status 4 but a message of its own: it did start, it just had not
    // finished after 5 frames.
    test::WriteFile(dir / "forever.lua", "while true do coroutine.step(1) end");
    auto r = Shell(kPlayer + " script " + (dir / "forever.lua") + " --frames 5");
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("had not finished when its frame limit ran out"), std::string::npos) << r.output;
}

TEST(ScriptToolTest, SocketPacketsReachTheScript) {
    // The server answers packet 1001 with packet 1002, whose body is "pong".
    test::DevServerProcess server(nlohmann::json{{"game_tcp", {{"replies", {{"1001", {{{"id", 1002}, {"body", "pong"}}}}}}}}});
    ASSERT_TRUE(server.ok());
    // The server reports where its game socket listens as a line among its requests, so that line
    // must have arrived before it is searched for below.
    ASSERT_TRUE(server.WaitForRequests(1));
    std::string address;
    for (const auto& line : server.Requests())
        if (line.rfind("game_tcp ", 0) == 0) address = line.substr(9);
    ASSERT_FALSE(address.empty());
    const std::string port = address.substr(address.rfind(':') + 1);
    test::TempDir dir;
    // The handlers are set before Connect, and the packet is sent from ConnectSuccess because
    // there is no connection earlier. The loop gives up after 20 s of real time, so a lost reply
    // prints "reply nil" and fails the check below instead of hanging the test.
    test::WriteFile(dir / "ping.lua", R"(
        Lua_SocketManager = {}
        function Lua_SocketManager.ConnectSuccess() Quendra.SocketManager.SendMessage(1001, "ping", false) end
        function Lua_SocketManager.ConnectFailed(cmd, code) print("connect failed", code) end
        Lua_ServerCallBack = {}
        function Lua_ServerCallBack.HandlerData(buf, isSync, cmd) got = buf:ReadAllBuffer() end
        Quendra.SocketManager.Connect("127.0.0.1", )" + port + R"(, 1, false)
        local limit = Engine.Time.realtimeSinceStartup + 20
        while not got and Engine.Time.realtimeSinceStartup < limit do coroutine.step(1) end
        print("reply", got)
        Quendra.SocketManager.Stop()
    )");
    auto r = Shell(kPlayer + " script " + (dir / "ping.lua"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("reply\tpong"), std::string::npos) << r.output;
}

TEST(ScriptToolTest, HostMessagesReachTheSDKBridgeAtTheirFrames) {
    test::DevServerProcess server(nlohmann::json{{"login", {{"accounts", {"1001"}}}}});
    ASSERT_TRUE(server.ok());
    test::TempDir dir;
    // WebUrl is set before SDKManager is touched, so the login goes to the test server. The loop
    // ends when a login succeeds or fails; as the login is the last message sent, the script is
    // still running when the earlier ones arrive. An error also sets done, which saves waiting for
    // the time limit.
    test::WriteFile(dir / "sdk.lua", R"(
        SDKInterface = {}
        function SDKInterface.OnPaySuccess(p) print("pay", p, Engine.Time.frameCount) end
        function SDKInterface.SetPlatformUID(uid) print("uid", uid) end
        function SDKInterface.OnLoginSuccess() print("login ok") done = true end
        function SDKInterface.OnLoginError(text) print("login error", text) done = true end
        UIManager = {}
        function UIManager.Backwards() print("back key") return 0 end
        Quendra.CommonUseConfig.WebUrl = ")" + server.base() + R"("
        local _ = SDK.SDKManager.Instance
        local limit = Engine.Time.realtimeSinceStartup + 20
        while not done and Engine.Time.realtimeSinceStartup < limit do coroutine.step(1) end
    )");
    // The backslashes are really in the text: the record is placed between double quotes on the
    // command line, where they keep the inner quotes from ending the argument.
    const std::string record = R"({\"uid\":\"1001\",\"access_token\":\"tok-SECRET-9\"})";
    // A message is a frame, a method and an optional argument, divided by colons. ClickBackwards
    // shows the form without an argument.
    auto r = Shell(kPlayer + " script " + (dir / "sdk.lua") + " --message 3:PaySuccess:order:9 --message 4:ClickBackwards" +
                   " --message \"5:LoginBack:" + record + "\" --log " + (dir / "run.log"));
    EXPECT_EQ(r.status, 0) << r.output;
    // The argument is everything after the method's colon, colons included.
    EXPECT_NE(r.output.find("pay\torder:9\t3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("back key"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("uid\t1001"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("login ok"), std::string::npos) << r.output;
    const std::string log = test::ReadFile(dir / "run.log");
    // The 0 is what UIManager.Backwards returned, handed back to the host as the result of the
    // back key.
    EXPECT_NE(log.find("host call MainActivity.KeyCodeResult(0)"), std::string::npos) << log;
    EXPECT_NE(log.find("player: host message LoginBack at frame 5"), std::string::npos) << log;
    // The token carries a distinctive word, so one search over the printed output and the log file
    // together covers both places it could leak to. The log line for the message gives just its
    // method and frame.
    EXPECT_EQ((r.output + log).find("SECRET"), std::string::npos) << "the token is never logged";
}

}  // namespace
}  // namespace quendra
