// The Lua host: bundles from "loader.txt", the start, the call bridge, the modules in the state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "framework/deploy_settings.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_loader.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Each test gets a temporary directory with three small Lua sources, packed by the real packer
// into "glimveil", where the host then finds its loader list and bundles. The manager registry,
// the started flag and the deploy settings are process-wide, so they are cleared around each test
// to keep one start from leaking into the next.
class LuaHostTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        AppFacade::Reset();
        LuaManager::isStart = false;
        Application::SetProfile(DeviceProfile{RuntimePlatform::Android, dir.str(), dir / "app.apk", ""});
        test::WriteFile(dir / "src/Main.lua", "started = 0\nfunction Main() started = started + 1 end\n");
        test::WriteFile(dir / "src/Logic/Game.lua",
                        "Game = {}\nfunction Game.OnInitOK(a, b) return 'ok', a + b end\nreturn 'game chunk'\n");
        test::WriteFile(dir / "src/netWork/Lua_ServerCallBack.lua", "Lua_ServerCallBack = {}\n");
        // Packing comes last because it reads the sources written just above.
        Pack();
    }
    void TearDown() override {
        AppFacade::Reset();
        LuaManager::isStart = false;
        DeploySettings::ResetCurrent();
        EngineTest::TearDown();
    }
    // The extra text is pasted onto the end of the command line, so it must begin with its own
    // space, as " --deploy ..." does. The packer's normal output is discarded, but its error
    // output stays visible.
    void Pack(const std::string& extra = "") {
        std::string cmd = std::string(QUENDRA_BIN_DIR) + "/quendra-pack lua " + (dir / "src") + " " + (dir / "glimveil") +
                          extra + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // The "GameManager" object is created first because managers are attached to it as components.
    // The name must be free in the registry: a second AddManager under a taken name returns null,
    // so a test that needs another manager resets AppFacade first.
    LuaManager* MakeManager() {
        GameObject::Create("GameManager");
        return AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
    }
    // Start-up is spread over frames, so nothing is complete until Frames has pumped them. The
    // progress callback writes to a local vector by reference, so loading has to end within the
    // given number of frames.
    std::vector<float> StartAndRun(LuaManager* mgr, int frames = 12) {
        std::vector<float> progress;
        mgr->InitStart([this] { ++finished; }, [&](float p) { progress.push_back(p); });
        Frames(frames);
        return progress;
    }
    std::string LoaderText() { return test::ReadFile(dir / "glimveil/loader.txt"); }
    test::TempDir dir;
    int finished = 0;
};

TEST_F(LuaHostTest, StartsFromTheBundlesAndOpensTheBridge) {
    auto* mgr = MakeManager();
    EXPECT_EQ(Util::CallMethod("Game", "OnInitOK", 1, 2)->size(), 0u);  // before start: empty, nothing called
    LogCapture log;
    auto progress = StartAndRun(mgr);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(LuaManager::isStart);
    EXPECT_EQ(mgr->lua()->GetGlobal("started").ToInteger(), 1);
    EXPECT_TRUE(log.ContainsPart("正在加载lua bundle:>data/"));
    ASSERT_EQ(progress.size(), 3u);  // "lua", "lua_logic", "lua_network"
    EXPECT_FLOAT_EQ(progress.back(), 0.4f);

    // Running this chunk is what defines the global Game table, so the bridge calls below depend
    // on it. The chunk's own return value comes back as the first result.
    auto chunk = mgr->DoFile("Logic/Game");
    ASSERT_TRUE(chunk);
    EXPECT_EQ((*chunk)[0].ToString(), "game chunk");
    auto result = Util::CallMethod("Game", "OnInitOK", 1, 2);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ((*result)[0].ToString(), "ok");
    EXPECT_EQ((*result)[1].ToInteger(), 3);
    // After the start, a missing function or module gives an empty optional. That differs from the
    // call before the start, which gives a present result holding no values.
    EXPECT_FALSE(Util::CallMethod("Game", "NoSuchFunction"));
    EXPECT_FALSE(Util::CallMethod("NoSuchModule", "OnInitOK"));
}

TEST_F(LuaHostTest, LoaderListSplitsAtLineFeedsAndDropsCarriageReturns) {
    struct Case {
        const char* name;
        std::string suffix;  // appended to the packed list
        bool crlf;
        std::vector<float> progress;
        int notFound;
    };
    // Progress after entry i of n is 0.4 * i / n. Three entries give about 0.133, 0.267 and 0.4. A
    // final line feed adds an empty fourth entry, so the steps become 0.1 to 0.4 and that entry
    // logs one bundle as not found.
    const Case cases[] = {
        {"plain", "", false, {0.4f / 3, 0.8f / 3, 0.4f}, 0},
        {"final line feed", "\n", false, {0.1f, 0.2f, 0.3f, 0.4f}, 1},
        {"CRLF", "\r\n", true, {0.1f, 0.2f, 0.3f, 0.4f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row has to tear down the previous world,
        // registry and started flag itself before it packs and starts again.
        World::Shutdown();
        AppFacade::Reset();
        LuaManager::isStart = false;
        finished = 0;
        Pack();
        std::string text = LoaderText();
        if (c.crlf) {
            std::string out;
            // Only the packed text is converted here. The suffix is added afterwards and already
            // has its own carriage return, so it isn't doubled. A carriage return left on an entry
            // would spoil its bundle name and raise the not-found count above one.
            for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            text = out;
        }
        test::WriteFile(dir / "glimveil/loader.txt", text + c.suffix);
        LogCapture log;
        auto progress = StartAndRun(MakeManager());
        ASSERT_EQ(progress.size(), c.progress.size());
        for (size_t i = 0; i < progress.size(); ++i) EXPECT_NEAR(progress[i], c.progress[i], 1e-6);
        EXPECT_EQ(finished, 1);
        size_t notFound = 0;
        // rfind with position 0 tests for a prefix, and the resulting bool adds one per matching
        // line.
        for (auto& t : log.Texts()) notFound += t.rfind("add bundle is not found url = ", 0) == 0;
        EXPECT_EQ(notFound, static_cast<size_t>(c.notFound));
    }
}

TEST_F(LuaHostTest, MissingLoaderListNeverStarts) {
    // SetUp has already packed a valid list, so it is removed to reach this case. The start then
    // stops at the log line: the finish callback doesn't run and the flag stays false.
    std::filesystem::remove(dir / "glimveil/loader.txt");
    LogCapture log;
    StartAndRun(MakeManager());
    EXPECT_TRUE(log.Contains("lua loader is not found"));
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(LuaManager::isStart);
}

// The debugger's address reaches the scripts as a string value, whatever it holds: never as code.
TEST_F(LuaHostTest, DebuggerAddressIsSetAsAValue) {
    struct Case {
        const char* name;
        std::string ip;
        bool installed;
    };
    // Each of the three odd texts would assign the global "injected" if it were pasted into a
    // chunk as source, by closing a quote or long bracket or by starting a new line. Passed as a
    // value, it must arrive in DebugServerIp unchanged, and "injected" must stay nil.
    const Case cases[] = {
        {"an address", "127.0.0.1", true},
        {"a double quote", "127.0.0.1\" injected = true --", true},
        {"a single quote and a long bracket", "1' injected = true --]] injected = true --[[", true},
        {"a line feed", "1\ninjected = true", true},
        {"no debugger installed", "127.0.0.1", false},
    };
    auto* mgr = MakeManager();
    StartAndRun(mgr);
    ASSERT_TRUE(mgr->lua());
    std::filesystem::create_directories(dir / "debugger");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One state serves all rows, so both globals are cleared first. Otherwise the last row
        // would still see the address set by the row before it.
        ASSERT_TRUE(mgr->lua()->DoString("DebugServerIp = nil; injected = nil").ok);
        // An existing directory, even with nothing in it, is enough for the address to be set. An
        // empty folder name means that no debugger is installed.
        LuaManager::DebuggerFolder = c.installed ? dir / "debugger" : "";
        LogCapture log;
        mgr->OpenZbsDebugger(c.ip);
        LuaValue ip = mgr->lua()->GetGlobal("DebugServerIp");
        if (c.installed) {
            EXPECT_EQ(ip.ToString(), c.ip);
        } else {
            EXPECT_TRUE(ip.IsNil());
            EXPECT_TRUE(log.ContainsPart("the Lua debugger is not installed"));
        }
        EXPECT_TRUE(mgr->lua()->GetGlobal("injected").IsNil());
    }
    // This static isn't touched by SetUp or TearDown, so the test clears it itself.
    LuaManager::DebuggerFolder.clear();
}

TEST_F(LuaHostTest, ScriptsLiveInTheBundleOfTheirFolderCipher) {
    // A bundle name is "lua" plus each folder in lower case, joined by underscores, with the file
    // name dropped: "netWork/Sub/X" becomes "lua_network_sub". The asset name does the reverse,
    // dropping the folders and keeping the file's case, and it doesn't double an extension that is
    // already there.
    EXPECT_EQ(LuaLoader::FolderName("Logic/Game"), "lua_logic");
    EXPECT_EQ(LuaLoader::FolderName("Main.lua"), "lua");
    EXPECT_EQ(LuaLoader::FolderName("netWork/Sub/X"), "lua_network_sub");
    EXPECT_EQ(LuaLoader::AssetName("Logic/Game"), "Game.lua.bytes");
    EXPECT_EQ(LuaLoader::AssetName("Main.lua"), "Main.lua.bytes");
    // The packed list names the bundles by the cleaned, lower-cased cipher of the folder names.
    std::string list = LoaderText();
    EXPECT_NE(list.find("data/" + LuaLoader::BundleKey("lua_logic") + ".temp"), std::string::npos);

    auto* mgr = MakeManager();
    LuaLoader* loader = mgr->loader();
    // InitStart isn't called in this test, so the bundle is added by hand. ReadFile looks only in
    // bundles that have been added, which is why "Other/Thing" below gives nothing and logs.
    loader->AddBundle("data/" + LuaLoader::BundleKey("lua_logic") + ".temp");
    auto game = loader->ReadFile("Logic/Game");
    ASSERT_TRUE(game);
    EXPECT_EQ(*game, test::ReadFile(dir / "src/Logic/Game.lua"));  // unscrambled
    LogCapture log;
    EXPECT_FALSE(loader->ReadFile("Other/Thing"));
    EXPECT_TRUE(log.Contains("zipFile is null"));

    // An entry's key drops "data/" and ".temp" and is lower-cased.
    std::filesystem::copy_file(dir / ("glimveil/data/" + LuaLoader::BundleKey("lua_logic") + ".temp"),
                               dir / "glimveil/data/AbC.temp");
    loader->AddBundle("data/AbC.temp");
    EXPECT_EQ(loader->Bundles().count("abc"), 1u);
}

TEST_F(LuaHostTest, BundlesPackedWithOtherKeysAreRefusedClearly) {
    test::WriteFile(dir / "other.json", R"({"file_key": "0x1122334455667788"})");
    // This packs again with a different file key while the process keeps its own settings. The
    // bundle is still found under the name computed here, so it is the key check that turns it
    // away, leaving no bundle registered.
    Pack(" --deploy " + (dir / "other.json"));
    LogCapture log;
    auto* mgr = MakeManager();
    mgr->loader()->AddBundle("data/" + LuaLoader::BundleKey("lua") + ".temp");
    EXPECT_TRUE(log.ContainsPart("was packed with other keys"));
    EXPECT_TRUE(mgr->loader()->Bundles().empty());
}

TEST_F(LuaHostTest, NativeModulesAreOpenInTheState) {
    auto* mgr = MakeManager();
    const char* modules[] = {"cjson", "cjson.safe", "lpeg", "socket.core", "mime.core", "struct", "pb", "bit"};
    for (const char* m : modules) {
        SCOPED_TRACE(m);
        auto r = mgr->lua()->DoString(std::string("return type(require('") + m + "'))");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r[0].ToString(), "table");
    }
    // A real call goes further than the type check above. The table has a single key because Lua
    // doesn't fix the order of several, which would make the text unpredictable.
    auto r = mgr->lua()->DoString("return require('cjson').encode({a = 1})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r[0].ToString(), "{\"a\":1}");
}

}  // namespace
}  // namespace quendra
