/*
 * Drives the video tool over simulated frames with a desktop host bridge, and checks which video a
 * number selects, when callbacks run and what the host's "type" field holds meanwhile. An accepted
 * play writes the video's mode into that field; once the movie ends the callback runs and the
 * field returns to -1. Numbers without a video and files that are missing call back before the
 * play call returns. The movie player, shell context and host bridge are process-wide, so they are
 * reset around each test, and the callback table also resets the world, movie and context between
 * its cases.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/host_bridge_desktop.h"
#include "engine/core/log.h"
#include "engine/lua/lua_state.h"
#include "engine/video/movie_player.h"
#include "framework/reset_steps.h"
#include "platform/vedie_enum.h"
#include "platform/vedio_tool.h"
#include "support/engine_fixture.h"

namespace quendra::test {
namespace {

using Vedio::VedioTool;

class VedioToolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DeviceProfile p;
        p.platform = RuntimePlatform::LinuxPlayer;
        p.dataPath = app.str();
        Application::SetProfile(p);
        // Packaged videos beside a folder package; one lasts half a second.
        WriteFile(app / "StreamingAssets/Vedio/pv.mp4", "mp4");
        WriteFile(app / "StreamingAssets/Vedio/pv.mp4.json", R"({"duration": 0.5})");
        // Only numbers 1 and 5 of the table get a file here. Number 4 has none, and the last test
        // needs it to stay that way.
        WriteFile(app / "StreamingAssets/Vedio/OpenEyes.mp4", "mp4");
        auto host = std::make_unique<DesktopHostBridge>();
        // Taken before the move, which leaves `host` null. HostBridge owns the object from then
        // on, so `bridge` is only a view of it.
        bridge = host.get();
        HostBridge::Set(std::move(host));
        MoviePlayer::Reset();
        ShellContext::Reset();
    }
    void TearDown() override {
        ShellContext::Reset();
        MoviePlayer::Reset();
        // A new bridge keeps values written by one test out of the next. `bridge` must not be used
        // after this.
        HostBridge::Set(std::make_unique<DesktopHostBridge>());
        EngineTest::TearDown();
    }
    int HostType() { return bridge->GetStaticInt(kVideoToolClass, "type"); }

    TempDir app;
    DesktopHostBridge* bridge = nullptr;
};

TEST_F(VedioToolTest, TableOfVideos) {
    struct Case {
        int type;
        const char* path;
        int mode;
    };
    // The numbers 1 to 7 have entries; 0, 8 and -3 lie just below, just above and well below them,
    // and get an empty path with mode 1.
    const Case cases[] = {{1, "Vedio/pv.mp4", 2},        {2, "Vedio/Gashapon.mp4", 1},  {3, "Vedio/Prophesy.mp4", 2},
                          {4, "Vedio/LightEnd.mp4", 2},  {5, "Vedio/OpenEyes.mp4", 3},  {6, "Vedio/FirstInPvp.mp4", 2},
                          {7, "Vedio/FirstInSL.mp4", 2}, {0, "", 1},                    {8, "", 1},
                          {-3, "", 1}};
    for (const auto& c : cases) {
        auto e = Vedio::VedioFor(c.type);
        EXPECT_EQ(e.path, c.path) << c.type;
        EXPECT_EQ(e.mode, c.mode) << c.type;
    }
}

TEST_F(VedioToolTest, PlaysThenCallsBackAfterTheVideoAndClearsTheHostField) {
    std::vector<std::string> events;
    // The explicit std::function picks the overload, since script functions are accepted too. The
    // text records whether the movie was still playing at the moment of the call.
    VedioTool::PlayVedio(1, 0.5f, std::function<void()>([&] {
        events.push_back("callback playing=" + std::to_string(MoviePlayer::isPlaying()));
    }));
    EXPECT_EQ(MoviePlayer::file(), "Vedio/pv.mp4");
    EXPECT_EQ(MoviePlayer::controlMode(), FullScreenMovieControlMode::CancelOnInput);
    EXPECT_EQ(HostType(), 2) << "the mode goes to the host while the video runs";
    // 20 frames of 0.05 s make 1 s, twice the 0.5 s given in pv.mp4.json, so the video ends within
    // them. A second callback would add another event and fail the comparison.
    Frames(20, 0.05);
    EXPECT_EQ(events, std::vector<std::string>{"callback playing=0"});
    EXPECT_EQ(HostType(), -1);
    VedioTool* tool = VedioTool::GetPlayer();
    EXPECT_TRUE(tool->isRet);
    EXPECT_EQ(tool->delayed, 0.5f);
}

// A second play while the first still runs (refused: a movie is playing): once the video has
// ended, each play has called back only what it was given, once.
TEST_F(VedioToolTest, EachPlayCallsOnlyTheCallbacksItWasGiven) {
    enum Kind { None, Plain, Script };
    struct Case {
        const char* name;
        Kind first, second;
    };
    const Case cases[] = {
        {"plain, then plain", Plain, Plain},   {"script, then plain", Script, Plain},
        {"plain, then script", Plain, Script}, {"script, then script", Script, Script},
        {"none, then plain", None, Plain},     {"none, then script", None, Script},
        {"plain, then none", Plain, None},
    };
    LuaState lua;
    ASSERT_TRUE(lua.DoString("calls = {}\n"
                             "function first() calls.first = (calls.first or 0) + 1 end\n"
                             "function second() calls.second = (calls.second or 0) + 1 end\n")
                    .ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Discards the player of the previous case, so that no case starts with callbacks left in
        // its fields.
        World::Shutdown();
        MoviePlayer::Reset();
        ShellContext::Reset();
        // The script functions look `calls` up when they run, so they count into this new table.
        ASSERT_TRUE(lua.DoString("calls = {}").ok);
        std::map<std::string, int> plain;
        auto play = [&](Kind kind, const std::string& name) {
            if (kind == Script) VedioTool::PlayVedio(1, 0, lua.GetFunction(name));
            else if (kind == Plain) VedioTool::PlayVedio(1, 0, std::function<void()>([&plain, name] { ++plain[name]; }));
            else VedioTool::PlayVedio(1, 0, std::function<void()>());
        };
        play(c.first, "first");
        // 0.1 s of the 0.5 s have passed, so the second play meets a running movie.
        Frames(2, 0.05);
        play(c.second, "second");
        ASSERT_TRUE(FramesUntil([] { return !MoviePlayer::isPlaying(); }, 20, 0.05));
        Frames(3, 0.05);  // the callbacks run in the frame the video ends
        for (const auto& [name, kind] : {std::pair{std::string("first"), c.first}, std::pair{std::string("second"), c.second}}) {
            SCOPED_TRACE(name);
            // Indexing inserts 0 for a name that never called back, so a callback that did not run
            // compares as 0.
            EXPECT_EQ(plain[name], kind == Plain ? 1 : 0);
            EXPECT_EQ(lua.GetGlobal("calls." + name).ToInteger(), kind == Script ? 1 : 0);
        }
    }
    // `lua` is destroyed when this body returns, before TearDown, so the player has to let go of
    // its functions here.
    World::Shutdown();  // the player's fields hold script functions of this state
}

TEST_F(VedioToolTest, NumbersOutsideTheTablePlayNothingAndStillCallBack) {
    for (int type : {0, 8}) {
        SCOPED_TRACE(type);
        int calls = 0;
        // 42 is none of the modes in the table, so finding it again shows that the play wrote
        // nothing.
        bridge->SetStaticInt(kVideoToolClass, "type", 42);
        VedioTool::PlayVedio(type, 0, std::function<void()>([&] { ++calls; }));
        EXPECT_EQ(calls, 1) << "nothing to wait for";
        EXPECT_FALSE(VedioTool::GetPlayer()->isRet);
        EXPECT_EQ(HostType(), 42) << "no mode written for a refused file";
        Frames(2);
        EXPECT_EQ(HostType(), -1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(VedioToolTest, ModeThreeHidesTheControls) {
    // Number 5 carries mode 3 and has a file, so the play is accepted. Mode 2 gives CancelOnInput
    // instead, as the first play test shows.
    VedioTool::PlayVedio(5, 0, std::function<void()>());
    EXPECT_EQ(MoviePlayer::controlMode(), FullScreenMovieControlMode::Hidden);
    EXPECT_EQ(HostType(), 3);
}

TEST_F(VedioToolTest, PlayerObjectIsMadeOnceUnderTheVideoCamera) {
    GameObject* cam = GameObject::Create("Cam");
    // The tag is set before the first GetPlayer, because the parent is checked on the object which
    // that call makes.
    cam->SetTag("VedioCamera");
    VedioTool* a = VedioTool::GetPlayer();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->gameObject()->name(), "movie");
    EXPECT_EQ(VedioTool::curVedio->transform()->parent(), cam->transform());
    EXPECT_EQ(VedioTool::GetPlayer(), a);
}

TEST_F(VedioToolTest, ResumingAlwaysClearsTheHostField) {
    RegisterVideoComponents();
    // Nothing has been played, so the clearing on resume does not depend on a video having run.
    bridge->SetStaticInt(kVideoToolClass, "type", 2);
    ResetSteps::RunPause(true);
    EXPECT_EQ(HostType(), 2);
    ResetSteps::RunPause(false);
    EXPECT_EQ(HostType(), -1);
}

TEST_F(VedioToolTest, NamedVideosStayInsideThePackagedContent) {
    int calls = 0;
    VedioTool::PlayVedioWithName("../../etc/passwd", 2, LuaFunction());
    EXPECT_FALSE(VedioTool::GetPlayer()->isRet);
    // Number 4 is in the table but SetUp wrote no file for it, unlike 0 and 8, which have no path
    // at all.
    VedioTool::PlayVedio(4, 0, std::function<void()>([&] { ++calls; }));
    EXPECT_EQ(calls, 1) << "a missing file is refused and the callback runs";
}

}  // namespace
}  // namespace quendra::test
