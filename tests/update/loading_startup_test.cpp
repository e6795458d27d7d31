// The loading screen's start-up sequence against quendra-devserver on loopback: the stages, the
// two queries and what they store, the waits on bad answers, the forced-update box, the logout
// screen, the closing animations; and the loading character's colour tweens.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "audio/music_msg.h"
#include "devserver/devserver_process.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/host_bridge_desktop.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_slider.h"
#include "engine/video/movie_player.h"
#include "framework/app_const.h"
#include "net/common_use_config.h"
#include "net/net_work_config.h"
#include "platform/vedie_enum.h"
#include "platform/vedio_tool.h"
#include "support/engine_fixture.h"
#include "update/ci_struct.h"
#include "update/exports.h"
#include "update/loading_spine_ctrl.h"
#include "update/loading_startup.h"
#include "update/loading_startup_media.h"
#include "update/loading_startup_support.h"
#include "update/loading_ui.h"
#include "update/should_struct.h"

namespace quendra {

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Has no leading slash because server.base() already ends with one. Request lines and route keys
// start at the root, so they put the "/" in front themselves.
const std::string kListPath = "LoginServer/GetLoginServer/";

// Reads the object's own active switch, so an inactive parent does not count. Null counts as
// hidden, which means a false result does not tell a missing object from a hidden one.
bool Shown(GameObject* go) { return go && go->activeSelf(); }
// For a reference to a component the switch of its game object is read. An empty reference counts
// as hidden, as null does above.
template <class T>
bool Shown(const Ref<T>& r) {
    if constexpr (std::is_same_v<T, GameObject>) return Shown(r.Get());
    else return r && r->gameObject()->activeSelf();
}

// Open creates the screen, RunUntil steps frames until a condition holds, and Record notes each
// change of MyType in stages_. Bridge, profile, media callbacks and shell state are shared by the
// whole process, so SetUp installs its own and TearDown takes them out again.
class LoadingStartupTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        MoviePlayer::Reset();
        // Taken before Reset and SetProfile change it, so that TearDown can put back the profile
        // that was in force before the test.
        savedProfile_ = Application::profile();
        Application::Reset();
        // A short start-up video in the packaged content.
        test::WriteFile(packaged_ / "Vedio/pv.mp4", "movie");
        // The file beside the movie gives its length. At RunUntil's 1/60 s a frame, 0.5 s is about
        // 30 frames of video.
        test::WriteFile(packaged_ / "Vedio/pv.mp4.json", R"({"duration": 0.5})");
        DeviceProfile device;
        device.streamingAssetsPath = packaged_.str();
        Application::SetProfile(device);
        // Tests that want an update box set an older version than the server's; 1.0.0 equals the
        // android_version used in the whole-start test, so no box is due there.
        SetHost("1.0.0");
        ASSERT_TRUE(BuiltinResources::Mount(QUENDRA_SOURCE_DIR "/content/demo/builtin"));
        RegisterLoadingComponents();
        OpenLoadingStartup();
        // Connected as the shell's set-up connects them; the music is counted as well.
        SetLoadingStartupMedia({[](std::function<void()> done) {
                                    Vedio::VedioTool::PlayVedio(static_cast<int>(Vedio::VedieEnum::PV), 0, std::move(done));
                                },
                                [this] {
                                    // Counted before the instance check, so music_ tells how often
                                    // the sequence asked for music even when no MusicMsg exists.
                                    ++music_;
                                    if (MusicMsg* m = MusicMsg::Instance()) m->PlayerLoadingAudioEffect();
                                }});
        ASSERT_NE(ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot"), nullptr);
    }
    void TearDown() override {
        // The music callback captures this fixture, so it is dropped before anything else is taken
        // down.
        SetLoadingStartupMedia({});
        ShellContext::Reset();
        MoviePlayer::Reset();
        EngineTest::TearDown();
        HostBridge::Set(std::make_unique<DesktopHostBridge>());
        Application::Reset();
        Application::SetProfile(savedProfile_);
        ShellContext::Reset();
    }

    static void SetHost(const std::string& version) {
        // The outer key is the class and the inner keys are its methods with their answers. "demo"
        // comes back in the list query as CIType=demo, and the version is what the server's
        // android_version is compared with.
        HostBridge::Set(std::make_unique<DesktopHostBridge>(
            json{{"SDKHelper", {{"GetCIType", "demo"}, {"GetVersion", version}}}}));
    }

    // Opens the start screen; OnFInish records what the screen showed when it was called.
    LoadingUI* Open() {
        // The callback records the stage itself, so the stage in force at the moment of finishing
        // is kept even if the same frame changes it again before RunUntil looks.
        ui_ = LoadingUI::CreateLoadUI([this](LoadingUI* ui) {
            ++finished_;
            finishedWith_ = ui;
            Record();
        });
        // Starts the list with the current stage. Record calls back() on it, so it must not be
        // empty once ui_ is set.
        stages_ = {ui_->MyType};
        return ui_;
    }
    // Adds an entry only when the stage differs from the last one, so a stage may appear twice in
    // the list if another lies between. A stage entered and left between two calls is not seen.
    void Record() {
        if (ui_ && ui_->MyType != stages_.back()) stages_.push_back(ui_->MyType);
    }
    // Frames until `done`: 1/60 s each, but almost no time (and a real pause) while the
    // screen waits on the network, so no 15 s retry happens unless a test asks for it.
    template <class Pred>
    bool RunUntil(Pred done) {
        // The limit is 30 s of real time, whatever time the frames simulate. On running out the
        // result is false, which the callers turn into a failed assertion instead of a hang.
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= limit) return false;
            bool network = ui_ && ui_->MyType == LoadingType::WaitNetWork;
            // With 0.001 s a frame the 15 s retry lies 15,000 frames away, while other stages
            // advance at normal speed.
            Frames(1, network ? 0.001 : 1.0 / 60);
            // Gives the worker threads up to 2 ms of real time to deliver an answer. The result is
            // dropped because the caller's condition decides when to stop.
            if (network) (void)HandOff::WaitForResults(std::chrono::steady_clock::now() + 2ms);
            Record();
        }
        return true;
    }
    bool RunToNetwork() {
        return RunUntil([&] { return ui_->MyType == LoadingType::WaitNetWork; });
    }
    LoadingStartup* Startup() const { return LoadingStartup::Of(ui_); }
    // The queries are over when the requester is idle again.
    bool RunUntilIdle() {
        return RunUntil([&] { return Startup()->nwk.isFinish; });
    }
    // The server puts its own address in place of {base}, which is why tests expect WebUrl to
    // equal server.base(). The other values are chosen to differ from the defaults, for example 7
    // where a missing server reads as 0.
    static json LoginList(int isExamine = 0) {
        return {{"web_urls", {"{base}"}}, {"server", 7}, {"isExamine", isExamine}, {"everyParam", "dev"}};
    }

    test::TempDir packaged_;
    DeviceProfile savedProfile_;
    // Not owned: the engine's world holds the screen, and the pointer is good only as long as that
    // screen exists.
    LoadingUI* ui_ = nullptr;
    int finished_ = 0;
    int music_ = 0;
    LoadingUI* finishedWith_ = nullptr;
    std::vector<LoadingType> stages_;
    // Captures for the whole life of the fixture, so a test that runs several cases has to clear
    // it between them.
    LogCapture log_;
};

TEST_F(LoadingStartupTest, WholeStartGoesThroughItsStagesAndStoresTheAnswers) {
    // The server's android_version equals the host's 1.0.0, so the start can run to its end
    // without the update box.
    test::DevServerProcess server(json{{"login_server", LoginList()},
                                       {"hotfix", {{"android_version", "1.0.0"}, {"notice", "公告"}}}});
    ASSERT_TRUE(server.ok());
    AppConst::Url = {server.base() + kListPath};
    Open();
    EXPECT_TRUE(Shown(ui_->toumingPanel));

    ASSERT_TRUE(RunUntil([&] { return finished_ > 0; }));
    // Wait stands here twice, once before the video and once after the queries. The exact
    // comparison also fails on an extra stage or a changed order.
    const std::vector<LoadingType> expected = {LoadingType::None,          LoadingType::ToumingState,
                                               LoadingType::Wait,          LoadingType::WaitPlayVideo,
                                               LoadingType::WaitNetWork,   LoadingType::Wait};
    EXPECT_EQ(stages_, expected);
    EXPECT_EQ(finished_, 1);
    EXPECT_EQ(finishedWith_, ui_);
    EXPECT_EQ(MoviePlayer::playCount(), 1);
    EXPECT_EQ(MoviePlayer::file(), "Vedio/pv.mp4");
    EXPECT_EQ(music_, 1);

    const std::string query = "?Version=36&OSType=Android&CIType=demo";
    EXPECT_TRUE(log_.Contains(server.base() + kListPath + query));
    // The server's request lines arrive through a pipe, maybe after the answer.
    EXPECT_TRUE(server.WaitForRequests(2));
    // Comparing the whole list proves the order as well: the login-server list is asked first, and
    // the update information only afterwards, at the address which that list named.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"GET /" + kListPath + query,
                                                            "GET /LoginServer/GetHotfixURL?channelId=&platformId=1"}));
    EXPECT_EQ(CommonUseConfig::WebUrls, std::vector<std::string>{server.base()});
    EXPECT_EQ(CommonUseConfig::WebUrl, server.base());
    // The path is joined to the address without a slash of its own, so the address in the list has
    // to end with one.
    EXPECT_EQ(NetWorkConfig::server_urls[3], server.base() + "LoginServer/Access");
    EXPECT_EQ(CommonUseConfig::serverId, 7);
    EXPECT_EQ(CommonUseConfig::everyParam, "dev");
    EXPECT_FALSE(CommonUseConfig::HideLoadingIOS);
    EXPECT_EQ(CommonUseConfig::updateUrl, server.base() + "update/");
    EXPECT_EQ(AppConst::GameNotice, "公告");

    // The decorations come back for the pipeline.
    EXPECT_TRUE(Shown(ui_->Slider));
    for (auto& s : ui_->Star) EXPECT_TRUE(Shown(s.Get()));
    EXPECT_TRUE(Shown(ui_->TitleLabel));
    EXPECT_TRUE(Shown(ui_->TipLable));
    EXPECT_FALSE(Shown(ui_->Tips));
    EXPECT_FALSE(ui_->mIsForce);

    // The opening routine found the character, scaled it and set it looping "1".
    LoadingSpineCtrl* character = Startup()->spAni.Get();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->gameObject()->name(), LoadingStartup::kCharacterName);
    EXPECT_EQ(character->transform()->localScale(), (Vector3{102, 102, 102}));
    // The argument is the track number, not the animation: the character plays on track 1, and the
    // animation there happens to be called "1" too.
    auto track = character->mSpAnimation->state()->GetCurrent(1);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->animationName(), "1");
    EXPECT_TRUE(track->loop);
}

// Relies on AppConst::Url being empty after SetUp, since the test sets no address.
TEST_F(LoadingStartupTest, EmptyLoginServerListKeepsTheScreenWaiting) {
    Open();
    ASSERT_TRUE(RunToNetwork());
    // 200 frames of 0.1 s make 20 s, more than the 15 s retry time, so a retry wrongly started
    // without an address would show up here.
    Frames(200, 0.1);
    EXPECT_EQ(ui_->MyType, LoadingType::WaitNetWork);
    EXPECT_TRUE(Startup()->nwk.isFinish);  // nothing was ever asked
    EXPECT_EQ(finished_, 0);
}

TEST_F(LoadingStartupTest, WithoutAVideoPlayerTheStartGoesOn) {
    // Replaces the callbacks from SetUp with empty ones before the screen opens. The sequence has
    // to pass the video stage by itself, because nobody will report a finished movie.
    SetLoadingStartupMedia({});
    Open();
    ASSERT_TRUE(RunToNetwork());
    EXPECT_EQ(MoviePlayer::playCount(), 0);
    EXPECT_EQ(music_, 0);
}

TEST(StartupSupportTest, HostValuesStayOneQueryValueAndOnlyWebAddressesOpen) {
    EXPECT_EQ(startup_support::QueryEscape("demo-1.2_x~"), "demo-1.2_x~");
    // An unescaped "&" or "=" would split a host value into further parameters. Here "&" becomes
    // %26, "=" %3D, the space %20 and "#" %23, so the server reads one value.
    EXPECT_EQ(startup_support::QueryEscape("a&b=c d#"), "a%26b%3Dc%20d%23");
    // Escaping works on UTF-8 bytes, not characters: two characters of three bytes each give six
    // escapes.
    EXPECT_EQ(startup_support::QueryEscape("渠道"), "%E6%B8%A0%E9%81%93");
    for (const char* ok : {"http://a/", "HTTPS://a/b"}) EXPECT_TRUE(startup_support::IsWebAddress(ok)) << ok;
    for (const char* bad : {"", "file:///x", "javascript:alert(1)", "intent://x", "http:/a", " http://a/"})
        EXPECT_FALSE(startup_support::IsWebAddress(bad)) << bad;
}

// isExamine = 1 still lets the start finish in the same Wait stage as a normal one; the difference
// is that HideLoadingIOS is set and the slider, stars and labels are not brought back.
TEST_F(LoadingStartupTest, ExaminationModeKeepsTheDecorationsHidden) {
    test::DevServerProcess server(json{{"login_server", LoginList(1)}});
    ASSERT_TRUE(server.ok());
    AppConst::Url = {server.base() + kListPath};
    Open();
    ASSERT_TRUE(RunUntil([&] { return finished_ > 0; }));
    EXPECT_TRUE(CommonUseConfig::HideLoadingIOS);
    EXPECT_EQ(ui_->MyType, LoadingType::Wait);
    EXPECT_FALSE(Shown(ui_->Slider));
    for (auto& s : ui_->Star) EXPECT_FALSE(Shown(s.Get()));
    EXPECT_FALSE(Shown(ui_->TitleLabel));
    EXPECT_FALSE(Shown(ui_->TipLable));
}

// Answers the start cannot go on from: the screen stays in WaitNetWork and OnFInish never runs.
// An answer that does not read (or names no update address) is a failed try, asked again after
// 15 real seconds like a silent server; a readable list without addresses ends the queries.
TEST_F(LoadingStartupTest, UnusableAnswersLeaveTheScreenWaiting) {
    struct Case {
        const char* name;
        std::string route;
        std::string body;
        size_t requests;  // what the server saw before the start stopped or retried
        const char* logPart;
        bool retried;
    };
    // A request count of 1 means the list answer itself was unusable; 2 means the list was fine
    // and the update information failed. Each case replaces the body of one route, and the server
    // answers the other route by itself.
    const Case cases[] = {
        {"list without addresses", "/" + kListPath, R"({"url": "", "server": 3, "isExamine": 0})", 1,
         "names no web address", false},
        {"list not JSON", "/" + kListPath, "<html>busy</html>", 1, "login-server list answer is unreadable", true},
        {"list with a wrong type", "/" + kListPath, R"({"url": 5})", 1, "login-server list answer is unreadable", true},
        {"update information not an object", "/LoginServer/GetHotfixURL", "[1, 2]", 2,
         "update-information answer is unreadable", true},
        {"update information without an update address", "/LoginServer/GetHotfixURL", R"({"android_url": ""})", 2,
         "update-information answer names no update address", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new world, so the steps of SetUp that depend on it are
        // repeated. Until Open runs, ui_ still holds the previous screen's address and must not be
        // used.
        World::Shutdown();
        ShellContext::Reset();
        OpenLoadingStartup();
        MoviePlayer::Reset();
        finished_ = 0;
        // Two cases wait for the same "list answer is unreadable" text. Without clearing, the
        // second would be satisfied by the line the first one left.
        log_.Clear();
        ASSERT_NE(ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot"), nullptr);
        test::DevServerProcess server(json{{"routes", {{c.route, {{"body", c.body}}}}}});
        ASSERT_TRUE(server.ok());
        AppConst::Url = {server.base() + kListPath};
        Open();
        ASSERT_TRUE(RunToNetwork());
        ASSERT_TRUE(RunUntil([&] { return server.Requests().size() >= c.requests; }));
        // The server sees a request before the screen has handled the answer, so the log line is
        // awaited separately; only then do the checks on the requester's state mean anything.
        ASSERT_TRUE(RunUntil([&] { return log_.ContainsPart(c.logPart); }));
        if (c.retried) {
            // The query still counts as open, because the failed try is waiting for its retry. In
            // the other branch the requester is idle and no further request may follow.
            EXPECT_FALSE(Startup()->nwk.isFinish);
            Frames(61, 0.25);  // past 15 s since the query
            ASSERT_TRUE(RunUntil([&] { return server.Requests().size() >= c.requests + 1; }));
            EXPECT_TRUE(log_.Contains("retartSend login info"));
        } else {
            // First lets running network work end, then gives the main thread 20 frames to take
            // the result and start a follow-up query if it wanted one. These frames add only 0.2
            // s, so they do not reach the retry time.
            ASSERT_TRUE(test::WaitForIdleWorkers());
            Frames(20, 0.01);
            EXPECT_TRUE(Startup()->nwk.isFinish);
            EXPECT_EQ(server.Requests().size(), c.requests);
        }
        EXPECT_EQ(ui_->MyType, LoadingType::WaitNetWork);
        EXPECT_EQ(finished_, 0);
    }
}

TEST_F(LoadingStartupTest, SilentListServerIsRetriedAtTheNextAddress) {
    // The server takes the request and gives no answer, so the screen sees neither data nor an
    // error and only its own timeout can move it on.
    test::DevServerProcess silent(json{{"hang_ms", 30000}, {"routes", {{"/" + kListPath, {{"no_answer", true}}}}}});
    test::DevServerProcess good(json{{"login_server", LoginList()}});
    ASSERT_TRUE(silent.ok() && good.ok());
    AppConst::Url = {silent.base() + kListPath, good.base() + kListPath};
    Open();
    ASSERT_TRUE(RunToNetwork());
    // Makes sure the first address has really been asked before the clock jumps. Otherwise the
    // retry could be tested without a query hanging.
    ASSERT_TRUE(silent.WaitForRequests(1));
    // 61 frames of 0.25 s are 15.25 s of simulated time, so the test does not have to sit through
    // the timeout.
    Frames(61, 0.25);  // past 15 s without an answer
    EXPECT_TRUE(log_.Contains("retartSend login info"));
    ASSERT_TRUE(RunUntil([&] { return finished_ > 0; }));
    EXPECT_EQ(CommonUseConfig::WebUrl, good.base());
    EXPECT_TRUE(good.WaitForRequests(2));
    // Both the repeated list query and the update query after it go to the answering server, and
    // the list query carries the same parameters as the first try.
    ASSERT_EQ(good.Requests().size(), 2u);
    EXPECT_EQ(good.Requests()[0], "GET /" + kListPath + "?Version=36&OSType=Android&CIType=demo");
}

TEST_F(LoadingStartupTest, OlderApplicationGetsTheForcedUpdateBoxOnlyWhenForced) {
    struct Case {
        const char* name;
        int isForce;
        std::string forceUrl;
        bool forced;
        bool opened;
    };
    const Case cases[] = {
        {"forced", 1, "https://example.invalid/quendra.apk", true, true},
        {"not forced", 0, "https://example.invalid/quendra.apk", false, false},
        {"forced, not a web address", 1, "file:///data/app.apk", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Shutdown();
        ShellContext::Reset();
        OpenLoadingStartup();
        MoviePlayer::Reset();
        Application::Reset();
        finished_ = 0;
        // 1.2.9 is older than the server's 1.3.0 although its last part is larger, because the
        // second part decides first.
        SetHost("1.2.9");
        ASSERT_NE(ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot"), nullptr);
        test::DevServerProcess server(json{
            {"hotfix", {{"android_version", "1.3.0"}, {"android_isForce", c.isForce}, {"android_forceURl", c.forceUrl}}}});
        ASSERT_TRUE(server.ok());
        AppConst::Url = {server.base() + kListPath};
        Open();
        ASSERT_TRUE(RunToNetwork());
        // Waits for either outcome, since an unforced start finishes and a forced one stops at the
        // box. The lines below then check that it was the right one.
        ASSERT_TRUE(RunUntil([&] { return finished_ > 0 || ui_->mIsForce; }));
        EXPECT_EQ(ui_->mIsForce, c.forced);
        EXPECT_EQ(finished_, c.forced ? 0 : 1);
        EXPECT_EQ(Shown(ui_->ForceUpdate), c.forced);
        // The remaining checks concern the box, which an unforced start does not show.
        if (!c.forced) continue;
        EXPECT_FALSE(Shown(ui_->Slider));
        EXPECT_FALSE(Shown(ui_->toumingPanel));
        EXPECT_EQ(ui_->MyType, LoadingType::WaitNetWork);
        // Every click opens the address again; the box stays.
        UIEventListener* button = UIEventListener::Get(ui_->ComBtn.Get());
        ASSERT_TRUE(button->onClick);
        button->onClick(ui_->ComBtn.Get());
        button->onClick(ui_->ComBtn.Get());
        std::vector<std::string> expected;
        if (c.opened) expected = {c.forceUrl, c.forceUrl};
        EXPECT_EQ(Application::openedURLs(), expected);
        EXPECT_TRUE(Shown(ui_->ForceUpdate));
        Frames(10);
        EXPECT_EQ(finished_, 0);
    }
}

TEST_F(LoadingStartupTest, LogoutScreenFadesThenFinishesWithoutVideoOrQueries) {
    int initLua = 0;
    LoadingUI::SetOnInitLua([&] { ++initLua; });
    // Open is not used because it creates the start-up screen. This callback does not call Record,
    // so the stages come from RunUntil alone.
    ui_ = LoadingUI::CreateLoadUICancellation([this](LoadingUI* ui) {
        ++finished_;
        finishedWith_ = ui;
    });
    stages_ = {ui_->MyType};
    ASSERT_TRUE(RunUntil([&] { return finished_ > 0; }));
    // After the fade the logout screen goes straight to LoadingFinish, with no video or network
    // stage between.
    EXPECT_EQ(stages_, (std::vector<LoadingType>{LoadingType::None, LoadingType::ToumingState, LoadingType::LoadingFinish}));
    EXPECT_EQ(finishedWith_, ui_);
    EXPECT_EQ(initLua, 1);
    EXPECT_FALSE(Shown(ui_->toumingPanel));
    EXPECT_FALSE(Shown(ui_->TipLable));
    EXPECT_EQ(MoviePlayer::playCount(), 0);
    EXPECT_EQ(music_, 1);
    // The two bounds together mean zero within a rounding margin of 1e-6, and not below zero.
    EXPECT_LE(ui_->notice->alpha(), 0.0f + 1e-6f);
    EXPECT_GE(ui_->notice->alpha(), 0.0f);
    auto track = Startup()->spAni->mSpAnimation->state()->GetCurrent(1);
    ASSERT_NE(track, nullptr);
    // The closing loop "3" is already playing here, though the logout path did not pass through
    // the start-up stages.
    EXPECT_EQ(track->animationName(), "3");
}

TEST_F(LoadingStartupTest, ClosingAnimationsStartTheScriptsAndSwapTheLogo) {
    int initLua = 0;
    LoadingUI::SetOnInitLua([&] { ++initLua; });
    Open();
    Frames(3);  // the opening routine is over, the fade has begun
    ASSERT_EQ(ui_->MyType, LoadingType::ToumingState);
    LoadingSpineCtrl* character = Startup()->spAni.Get();
    ASSERT_NE(character, nullptr);
    AnimationState* state = character->mSpAnimation->state();

    // Jumps from the fade to the closing stage by hand, so neither the video nor a server is
    // needed. The flag is set as well, and two frames later the screen has moved on to
    // LoadingFinish.
    LoadingUI::ResetVaule(LoadingType::LoadingOver);
    ui_->isLoadOnceOver = true;
    Frames(2);
    EXPECT_EQ(ui_->MyType, LoadingType::LoadingFinish);
    EXPECT_FALSE(Shown(ui_->Slider));
    EXPECT_FALSE(Shown(ui_->TipLable));
    ASSERT_NE(state->GetCurrent(1), nullptr);
    EXPECT_EQ(state->GetCurrent(1)->animationName(), "2");
    EXPECT_FALSE(state->GetCurrent(1)->loop);
    // The scripts must not start while "2" is still playing; they wait for its end.
    EXPECT_EQ(initLua, 0);

    // "2" lasts 1.5 s; its end plays "3" looping and starts the scripts, once.
    Frames(100);
    EXPECT_EQ(state->GetCurrent(1)->animationName(), "3");
    EXPECT_TRUE(state->GetCurrent(1)->loop);
    EXPECT_EQ(initLua, 1);
    // The logo has its own delay, counted from PlayAnimation2, and comes later than the start of
    // the scripts.
    EXPECT_FALSE(ui_->chuxiango);

    Frames(60);  // 2.5 s after PlayAnimation2
    GameObject* logo = ui_->chuxiango.Get();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->name(), "kaiping_logo_chuxian");
    EXPECT_EQ(logo->transform()->parent(), ui_->transform());
    EXPECT_EQ(logo->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(logo->transform()->localScale(), Vector3::one());

    // A Ref turns false once its object is destroyed, so it can be tested after the swap, where a
    // plain pointer would dangle.
    Ref<GameObject> old(logo);
    LoadingStartup::PlayAnimation4();
    EXPECT_EQ(state->GetCurrent(1)->animationName(), "4");
    Frames(1);
    EXPECT_FALSE(old);
    ASSERT_TRUE(ui_->chuxiango);
    EXPECT_EQ(ui_->chuxiango->name(), "kaiping_logo_xiaoshi");
    EXPECT_EQ(ui_->chuxiango->transform()->parent(), ui_->transform());
    // Lets the animations run on for a long while to show that neither the looping "3" nor the
    // switch to "4" starts the scripts a second time.
    Frames(300);
    EXPECT_EQ(initLua, 1);
}

TEST_F(LoadingStartupTest, ScriptsStartEvenWithoutTheCharacter) {
    int initLua = 0;
    LoadingUI::SetOnInitLua([&] { ++initLua; });
    Open();
    Frames(2);
    // Without a character there is no end of "2" to wait for. PlayAnimation2 must then start the
    // scripts within the call itself, which is why no frame runs before the check.
    Startup()->spAni = nullptr;
    LoadingStartup::PlayAnimation2();
    EXPECT_EQ(initLua, 1);
}

// SetUp has built UIRoot but no loading screen, so each call finds no instance. None may crash,
// create a screen or run the callback it was given.
TEST_F(LoadingStartupTest, StartupOperationsWithoutAScreenDoNothing) {
    int clicks = 0;
    LoadingStartup::CreateLoadUIForce([&] { ++clicks; });
    LoadingStartup::PlayAnimation2();
    LoadingStartup::PlayAnimation3();
    LoadingStartup::PlayAnimation4();
    EXPECT_EQ(LoadingUI::Instance(), nullptr);
    EXPECT_EQ(clicks, 0);
}

TEST_F(LoadingStartupTest, ScriptsReachTheSequenceOnTheLoadingScreenClass) {
    LuaState lua;
    open_engine(lua);
    open_update(lua);
    Open();
    Frames(3);
    // Works on the class and the instance from one chunk. clicks is a global so that a later chunk
    // can read it, and PlayXiaoshiEffect comes right after PlayChuxianEffect to replace a logo
    // that is still waiting.
    LuaResult r = lua.DoString(R"(
        local UI = Quendra.LoadingUI
        assert(UI.CreateLoadUI and UI.ResetVaule, "the screen's own members stay")
        clicks = 0
        UI.CreateLoadUIForce(function() clicks = clicks + 1 end)
        local ui = UI.Instance
        assert(ui.IsForce)
        ui:PlayChuxianEffect()
        ui:PlayXiaoshiEffect()
        UI.PlayAnimation4()
        return ui.chuxiango.name
    )");
    ASSERT_TRUE(r.ok) << r.error;
    // AsString gives null when the value is not a string, so this is checked before the pointer is
    // read.
    ASSERT_NE(r[0].AsString(), nullptr);
    EXPECT_EQ(*r[0].AsString(), "kaiping_logo_xiaoshi");
    // The click is raised from C++ and runs the Lua function given to CreateLoadUIForce, which
    // adds one to clicks.
    UIEventListener::Get(ui_->ComBtn.Get())->onClick(ui_->ComBtn.Get());
    LuaResult clicks = lua.DoString("return clicks");
    ASSERT_TRUE(clicks.ok) << clicks.error;
    EXPECT_EQ(clicks[0].ToInteger(), 1);
    Frames(200);  // the logo asked for before the vanishing one never shows
    EXPECT_EQ(ui_->chuxiango->name(), "kaiping_logo_xiaoshi");
    EXPECT_EQ(ui_->transform()->Find("kaiping_logo_chuxian"), nullptr);
    // Disposed at the end of the body, so the Lua state is gone before TearDown takes the engine
    // down.
    lua.Dispose();
}

TEST(StartupRepliesTest, RecordsReadFromJson) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
    };
    // A missing or null key leaves the default, but a present key of the wrong type rejects the
    // whole record. 4294967296 is 2 to the power 32: cut down to 32 bits it would silently read as
    // 0, so it has to be refused.
    const Case cases[] = {
        {"full", R"({"url": "http://a/,http://b/", "server": 2, "isExamine": 1, "everyParam": "p"})", true},
        {"missing keys keep defaults", R"({"url": "http://a/"})", true},
        {"null keys keep defaults", R"({"url": "http://a/", "server": null})", true},
        {"string for an int", R"({"url": "http://a/", "server": "2"})", false},
        {"int beyond range", R"({"url": "http://a/", "server": 4294967296})", false},
        {"not an object", R"(["http://a/"])", false},
        {"not JSON", "url=http://a/", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto ci = CIStruct::FromJson(c.text, &error);
        EXPECT_EQ(ci.has_value(), c.ok);
        // The error text is filled exactly when the record is refused, so a caller can rely on it
        // after a failure.
        EXPECT_EQ(error.empty(), c.ok);
    }
    // Reads the first two cases again by index, so their places in the table must be kept. The
    // error argument may be left out.
    auto full = CIStruct::FromJson(cases[0].text);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->url, "http://a/,http://b/");
    EXPECT_EQ(full->server, 2);
    EXPECT_EQ(full->isExamine, 1);
    EXPECT_EQ(full->everyParam, "p");
    auto partial = CIStruct::FromJson(cases[1].text);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->server, 0);
    EXPECT_EQ(partial->isExamine, 0);

    auto should = ShouldStruct::FromJson(
        R"({"notice": "n", "android_url": "http://u/", "android_version": "1.3.0", "android_isForce": 1,
            "android_forceURl": "http://f/", "ios_isForce": 0})");
    ASSERT_TRUE(should);
    EXPECT_EQ(should->android_url, "http://u/");
    EXPECT_EQ(should->android_version, "1.3.0");
    EXPECT_EQ(should->android_isForce, 1);
    EXPECT_EQ(should->android_forceURl, "http://f/");
    // One field of the wrong type refuses the update record too, here a string where a number
    // belongs.
    EXPECT_FALSE(ShouldStruct::FromJson(R"({"android_isForce": "1"})"));
}

// The loading character alone, on an object built the way the screen dresses it.
class LoadingSpineCtrlTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(BuiltinResources::Mount(QUENDRA_SOURCE_DIR "/content/demo/builtin"));
        auto data = Resources::Load<SkeletonDataAsset>(LoadingStartup::kCharacterSkeleton);
        ASSERT_NE(data, nullptr);
        GameObject* go = GameObject::Create("character");
        auto* anim = go->AddComponent<SkeletonAnimation>();
        // The asset has to be set before Initialize, which builds the skeleton from it.
        anim->skeletonDataAsset = data;
        ASSERT_TRUE(anim->Initialize(true));
        anim->meshRenderer()->SetSharedMaterial(Resources::Load<Material>(LoadingStartup::kCharacterMaterial));
        // Added last, because mMaterial is checked straight afterwards and the renderer must have
        // its material by then.
        ctrl = go->AddComponent<LoadingSpineCtrl>();
        ASSERT_NE(ctrl->mMaterial, nullptr);
    }
    // Reads the colour from the renderer's material, which is what gets drawn, not from the
    // controller's mMaterial. Inside this fixture the name hides the visibility helpers above.
    Color Shown() const { return ctrl->mRenderer->material()->color(); }
    LoadingSpineCtrl* ctrl = nullptr;
};

TEST_F(LoadingSpineCtrlTest, PingPongColorGoesThereAndBackOnce) {
    const Color start{1, 0, 0, 1}, end{0, 0, 1, 0.5f};
    const float time = 0.5f, dt = 0.05f;
    ctrl->PingPongColor(start, end, time);
    EXPECT_EQ(Shown(), start);

    bool reachedEnd = false;
    // There and back takes 1 s, or 20 frames of 0.05 s. Adding 0.5 before the cast rounds the
    // quotient, since a float result just under 20 would otherwise be cut to 19.
    const int legs = static_cast<int>(2 * time / dt + 0.5f);
    for (int i = 0; i < legs - 2; ++i) {
        Frames(1, dt);
        // Remembers whether any frame showed the end colour. The comparison is exact, so the tween
        // must land on the end colour at the turn and not just pass near it.
        reachedEnd = reachedEnd || Shown() == end;
    }
    EXPECT_TRUE(reachedEnd);
    EXPECT_NE(Shown(), start);  // still on the way back
    // The loop stopped after 18 frames, at 0.9 s. Four more reach 1.1 s, just past the end of the
    // round trip.
    Frames(4, dt);
    EXPECT_EQ(Shown(), start);
    EXPECT_EQ(ctrl->mMaterial->color(), start);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Another 2 s is enough for a second round trip, so a tween that repeated would have been seen
    // by its still being active or off the start colour.
    Frames(40, dt);
    EXPECT_EQ(Shown(), start);
}

TEST_F(LoadingSpineCtrlTest, FladeColorEndsAtItsEndAndANewTweenReplacesIt) {
    ctrl->PingPongColor({1, 1, 1, 1}, {0, 0, 0, 1}, 1);
    // Starts before the first tween has run a frame and must show its own start colour at once.
    ctrl->FladeColor({0, 1, 0, 1}, {0, 0, 1, 1}, 0.2f);
    EXPECT_EQ(Shown(), (Color{0, 1, 0, 1}));
    // 3 s covers the 0.2 s fade and also the 2 s the replaced round trip would have taken, so a
    // first tween left running would have ended on white.
    Frames(60, 0.05);
    EXPECT_EQ(Shown(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(LoadingSpineCtrlTest, ShaderSwitchesAndUnknownAnimations) {
    // Setting a colour also changes the shader, and ResetColor changes it again, so both the
    // shader name and the colour are checked.
    ctrl->ChangeMainColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(ctrl->mRenderer->material()->shader()->name, LoadingSpineCtrl::kColorShader);
    EXPECT_EQ(Shown(), (Color{0.5f, 0.5f, 0.5f, 1}));
    ctrl->ResetColor();
    EXPECT_EQ(ctrl->mRenderer->material()->shader()->name, LoadingSpineCtrl::kResetShader);

    // Puts something on the track first; otherwise the empty track at the end would prove nothing
    // about the failed call.
    ASSERT_TRUE(ctrl->PlayAnimation("1", true));
    LogCapture log;
    EXPECT_FALSE(ctrl->PlayAnimation("missing", false));
    EXPECT_TRUE(log.ContainsPart("character is not found animation name missing"));
    EXPECT_EQ(ctrl->mSpAnimation->state()->GetCurrent(1), nullptr);  // the tracks were cleared first
}

}  // namespace
}  // namespace quendra
