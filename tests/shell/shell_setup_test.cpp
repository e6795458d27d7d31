// Set-up refusals: a host profile with wrongly typed device fields, a data folder sharing a folder
// with the package; the close leaving the process-wide state at its defaults.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "battle/scene_tools.h"
#include "characters/click_effect.h"
#include "characters/spine_ctrl.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/hand_off.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_slider.h"
#include "framework/controller.h"
#include "framework/deploy_settings.h"
#include "framework/facade.h"
#include "framework/manager_list.h"
#include "framework/reset_steps.h"
#include "framework/util.h"
#include "net/client.h"
#include "net/http_temp.h"
#include "net/net_work_config.h"
#include "net/net_work_msg.h"
#include "net/socket_tcp_client.h"
#include "panels/panel_hooks.h"
#include "panels/panel_manager.h"
#include "platform/sdk_manager.h"
#include "shell/shell_setup.h"
#include "update/archive_password.h"
#include "update/down_load_helper.h"
#include "update/down_load_msg.h"
#include "update/game_manager.h"
#include "update/game_manager_hooks.h"
#include "update/loading_ui.h"
#include "update/un_zip_manager.h"
#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace quendra {
namespace {

namespace fs = std::filesystem;

class ShellSetupTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(tmp / "app/builtin"); }
    void TearDown() override { ShellSetup::Close(); }
    std::string Host(const std::string& json) {
        std::ofstream(tmp / "host.json") << json;
        return tmp / "host.json";
    }
    test::TempDir tmp;
};

TEST_F(ShellSetupTest, WronglyTypedDeviceFieldIsOneErrorNamingTheKey) {
    struct Case {
        const char* name;
        const char* host;
        const char* error;  // a part of the one-line error
    };
    const Case cases[] = {
        {"device not an object", R"({"device": 3})", "\"device.\" must be an object"},
        {"platform a number", R"({"device": {"platform": 7}})", "\"device.platform\" must be a string, not an integer"},
        {"memory a string", R"({"device": {"systemMemorySize": "lots"}})",
         "\"device.systemMemorySize\" must be an integer, not a string"},
        {"path an array", R"({"device": {"persistentDataPath": []}})",
         "\"device.persistentDataPath\" must be a string, not an array"},
        {"width beyond int", R"({"device": {"screenWidth": 99999999999}})", "\"device.screenWidth\" is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ShellSetup::Open({tmp / "app", tmp / "data", Host(c.host)}, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("host.json"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        ShellSetup::Close();
    }
}

TEST_F(ShellSetupTest, DataFolderMustLieApartFromThePackage) {
    struct Case {
        const char* name;
        const char* device;  // the host profile's device object; "@" stands for the temp folder
        bool ok;
        const char* app = "app";
    };
    const Case cases[] = {
        {"android, data beside the package", R"({})", true},
        {"windows player: data is the packaged content", R"({"platform": "WindowsPlayer"})", false},
        {"windows player, content elsewhere", R"({"platform": "WindowsPlayer", "streamingAssetsPath": "@/content"})",
         true},
        {"data inside the package", R"({"persistentDataPath": "@/app/inner"})", false},
        {"data around the package", R"({"persistentDataPath": "@"})", false, "glimveil/app"},
        {"a prefix is not a parent", R"({"persistentDataPath": "@/app2"})", true},
        {"iOS content inside the data folder",
         R"({"platform": "IPhonePlayer", "persistentDataPath": "@/p", "dataPath": "@/p/glimveil"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string device = c.device;
        for (size_t at; (at = device.find('@')) != std::string::npos;) device.replace(at, 1, tmp.str());
        fs::create_directories(tmp / (std::string(c.app) + "/builtin"));
        std::string error;
        bool ok = ShellSetup::Open({tmp / c.app, tmp / "data", Host(R"({"device": )" + device + "}")}, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find("must lie apart from"), std::string::npos) << error;
        }
        ShellSetup::Close();
    }
}

TEST_F(ShellSetupTest, PlayerExitsWithStatusTwoOnARefusedConfiguration) {
    const std::string player = std::string(QUENDRA_BIN_DIR) + "/quendra";
    for (const char* host : {R"({"device": {"platform": "WindowsPlayer"}})", R"({"device": {"screenWidth": "wide"}})"}) {
        SCOPED_TRACE(host);
        auto r = test::RunCommand(player, {"run", "--app", tmp / "app", "--data", tmp / "data", "--host", Host(host),
                                           "--frames", "1"},
                                  true);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("quendra: "), std::string::npos) << r.output;
    }
    EXPECT_TRUE(fs::is_directory(tmp / "app/builtin")) << "nothing of the package is touched";
}

// A loopback listener that never accepts: the kernel completes connections, nothing ever answers.
struct SilentListener {
    int fd = -1;
    std::uint16_t port = 0;
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~SilentListener() {
        if (fd >= 0) ::close(fd);
    }
};

TEST_F(ShellSetupTest, CloseLeavesTheSubsystemsStateAtItsDefaults) {
    SilentListener listener;
    ASSERT_NE(listener.port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port) + "/";
    std::string error;
    ASSERT_TRUE(ShellSetup::Open({tmp / "app", tmp / "data", ""}, error)) << error;

    // The game manager's.
    GameManager::initialize = true;
    GameManager::startExtract = true;
    GameManager::autoRetries = 2;
    GameManager::quitOnFailure = true;
    GameManager::summary().failures = 1;
    // The server configuration's.
    ServerHosts hosts;
    hosts.socketServerPort = listener.port;
    hosts.placeholderToken = "t";
    NetWorkConfig::ApplyHosts(hosts);
    NetWorkConfig::server_urls[0] = url;
    NetWorkConfig::mainLines = {url};
    NetWorkConfig::timeOut = 5;
    NetWorkConfig::mLoginIndex = 1;
    // The socket session's: connected, with a deferred send.
    auto& client = Variv::Net::Client::Instance();
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.port, 8123, false, error)) << error;
    ASSERT_TRUE(test::RunFramesUntil([&] { return client.IsConnected(); }));
    ASSERT_TRUE(client.SendMessage(1, {1}));
    // The HTTP queue's: one request in flight on the worker, one failed and undelivered.
    auto& queue = NetWorkMsg::Instance();
    queue.act(1, {1}, 0, false);
    queue.act(1, {1}, 99, false);
    ASSERT_EQ(queue.Pending(), 2u);
    ASSERT_TRUE(queue.WorkerRunning());
    // The login posts', the downloads' and the socket limits'.
    HttpTemp::PostSend(url, "{}");
    ASSERT_TRUE(HttpTemp::HasPendingPosts());
    DownLoadMsg::Instance().AddOnceDownLoad(url, tmp / "data", "probe.bin", {});
    DownLoadHelper::defaultStallTimeoutSeconds = 5;
    SocketBase::SocketTcpClient::SetMaxBodySize(10);
    // The loading screen's, the refresh throttle's, the keys' and the unpacking's.
    ASSERT_TRUE(LoadingUI::hooks().onCreate) << "installed by the set-up";
    LoadingUI::SetOnInitLua([] {});
    ASSERT_TRUE(SpineCtrl::SetIntervalFrame(3));
    ASSERT_TRUE(ArchivePassword::Set("another"));
    DeploySettings keys;
    keys.aesKeyText = "another key text";
    ASSERT_TRUE(DeploySettings::SetCurrent(keys));
    const std::string unpackedInto = UnZipManager::UtilPath();
    ASSERT_EQ(unpackedInto, Util::DataPath());
    // The dispatcher's, the reset steps' and the start-up managers'.
    Controller::Instance().RegisterCommand("probe", [] { return std::unique_ptr<ControllerCommand>(); });
    int stepsRun = 0;
    ResetSteps::AddBeforeDestroy(99, "probe", [&] { ++stepsRun; });
    ASSERT_TRUE(ManagerList::Provided("GameManager"));

    ShellSetup::Close();

    const GameManager::PipelineState pipeline;
    const NetWorkConfig::ServersState servers;
    const std::pair<const char*, std::function<bool()>> checks[] = {
        {"game manager initialize", [&] { return GameManager::initialize == pipeline.initialize; }},
        {"game manager startExtract", [&] { return GameManager::startExtract == pipeline.startExtract; }},
        {"game manager autoRetries", [&] { return GameManager::autoRetries == pipeline.autoRetries; }},
        {"game manager quitOnFailure", [&] { return GameManager::quitOnFailure == pipeline.quitOnFailure; }},
        {"game manager summary", [&] { return GameManager::summary().failures == 0; }},
        {"server urls", [&] { return NetWorkConfig::server_urls == servers.server_urls; }},
        {"main lines", [&] { return NetWorkConfig::mainLines.empty(); }},
        {"socket server", [&] {
             return NetWorkConfig::serverSocket_ports == servers.serverSocket_ports &&
                    NetWorkConfig::hosts().socketServerPort == ServerHosts{}.socketServerPort;
         }},
        {"token", [&] { return NetWorkConfig::token == servers.token; }},
        {"time-out", [&] { return NetWorkConfig::timeOut == servers.timeOut; }},
        {"login index", [&] { return NetWorkConfig::mLoginIndex == servers.mLoginIndex; }},
        {"socket connection", [&] { return client.socketClient() == nullptr && !client.IsConnected(); }},
        {"socket connect command", [&] { return client.m_ConnectCmd == 8000; }},
        {"socket deferred sends", [&] { return client.DeferredSends() == 0; }},
        {"HTTP requests", [&] { return queue.Pending() == 0 && queue.Finished() == 0; }},
        {"HTTP worker stopped", [&] { return !queue.WorkerRunning(); }},
        {"login posts", [&] { return !HttpTemp::HasPendingPosts(); }},
        {"downloads", [&] {
             return DownLoadMsg::Instance().m_DownLoadList.empty() && DownLoadMsg::Instance().m_State == DownLoadState::None;
         }},
        {"download stall time", [&] { return DownLoadHelper::defaultStallTimeoutSeconds == DownLoadHelper::DefaultsState{}.stallTimeoutSeconds; }},
        {"socket body limit", [&] {
             return SocketBase::SocketTcpClient::MaxBodySize() == SocketImpl::CodeFactory::kDefaultMaxBodySize;
         }},
        {"loading screen hooks", [&] { return !LoadingUI::hooks().onCreate && !LoadingUI::hooks().perType; }},
        {"loading screen script start", [&] { return !LoadingUI::OnInitLua(); }},
        {"refresh interval", [&] { return SpineCtrl::GetIntervalFrame() == 1; }},
        {"archive password", [&] { return ArchivePassword::Current() == ArchivePassword::kDefault; }},
        {"deployment keys", [&] { return DeploySettings::Current()->aesKeyText == DeploySettings{}.aesKeyText; }},
        {"dispatcher commands", [&] { return !Controller::Instance().HasCommand("probe"); }},
        {"reset steps", [&] {
             ResetSteps::RunBeforeDestroy();
             return stepsRun == 0;
         }},
        {"start-up managers", [&] { return !ManagerList::Provided("GameManager") && ManagerList::Provided("TimeManager"); }},
    };
    for (const auto& [name, atDefault] : checks) EXPECT_TRUE(atDefault()) << name;
    // The unpacking reads the data folder again.
    DeviceProfile moved = Application::profile();
    moved.persistentDataPath = tmp / "moved";
    Application::SetProfile(moved);
    EXPECT_EQ(UnZipManager::UtilPath(), Util::DataPath());
    EXPECT_NE(UnZipManager::UtilPath(), unpackedInto);
    // Nothing of the closed shell is still at work.
    EXPECT_TRUE(test::WaitForIdleWorkers());
}

// The battle's scene switch opens the loading screen through the shell: a screen made for it runs no
// start-up, so its black fading mask is lifted and its bar shows the switch's progress.
TEST_F(ShellSetupTest, TheSceneSwitchGetsALoadingScreenShowingItsBar) {
    fs::create_directories(tmp / "app/builtin/FristLoad/Prefabs");
    std::ofstream(tmp / "app/builtin/FristLoad/Prefabs/LoadingPanel.json") << R"({
      "name": "LoadingPanel",
      "components": [{"type": "UIPanel"},
                     {"type": "LoadingUI", "fields": {"Slider": "Slider", "toumingPanel": "toumingPanel"}}],
      "children": [{"name": "Slider", "components": [{"type": "UISprite"}, {"type": "UISlider"}]},
                   {"name": "toumingPanel", "active": false, "components": [{"type": "UIPanel"}]}]
    })";
    std::string error;
    ASSERT_TRUE(ShellSetup::Open({tmp / "app", tmp / "data", ""}, error)) << error;
    GameObject::Create("Camera")->SetTag("GuiCamera");
    const SceneLoadingHooks& hooks = SceneLoadingHooks::Get();
    ASSERT_TRUE(hooks.open && hooks.progress && hooks.close && hooks.isOpen);
    EXPECT_FALSE(hooks.isOpen());
    hooks.open(true);
    LoadingUI* ui = LoadingUI::Instance();
    ASSERT_TRUE(ui);
    EXPECT_TRUE(hooks.isOpen());
    EXPECT_EQ(ui->NextType, LoadingType::Loading);
    ASSERT_TRUE(ui->toumingPanel && ui->Slider);
    EXPECT_FALSE(ui->toumingPanel->gameObject()->activeSelf());
    EXPECT_TRUE(ui->Slider->gameObject()->activeSelf());
    hooks.progress(1);
    EXPECT_FLOAT_EQ(ui->resPross, 1);
    hooks.close();
    EXPECT_FALSE(hooks.isOpen());
}

TEST_F(ShellSetupTest, ThePanelsGetTheirManagerSlotAndReachTheGameReset) {
    std::string error;
    ASSERT_TRUE(ShellSetup::Open({tmp / "app", tmp / "data", ""}, error)) << error;
    EXPECT_TRUE(ManagerList::Provided("PanelManager"));
    LogCapture log;
    PanelHooks::ResetGame();
    // GameStart.RestGame, which finds no game manager to reset here.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"palloMult RestGame start ", "gm == null"}));
}

// The SDK bridge's back key and account change ask the panel manager through hooks the shell
// connects; without a panel manager they see no panel in the making and reset nothing.
TEST_F(ShellSetupTest, TheSDKBridgeReachesThePanelManager) {
    std::string error;
    ASSERT_TRUE(ShellSetup::Open({tmp / "app", tmp / "data", ""}, error)) << error;
    EXPECT_EQ(SDK::SDKPanelHooks::OpenCnt(), 0);
    SDK::SDKPanelHooks::WillResetGame(true);  // no panel manager: nothing to ask
    EXPECT_TRUE(PanelHooks::CheckSDKVersion());
    GameObject::Create("GameManager");
    auto* panels = AppFacade::Instance().AddManager<PanelManager>("PanelManager");
    ASSERT_NE(panels, nullptr);
    EXPECT_FALSE(panels->IsResetGame());
    SDK::SDKPanelHooks::WillResetGame(true);
    EXPECT_TRUE(panels->IsResetGame());
    EXPECT_EQ(SDK::SDKPanelHooks::OpenCnt(), panels->OpenCnt());
}

TEST_F(ShellSetupTest, TheGameManagersCreationSetsUpTheTouchEffects) {
    fs::create_directories(tmp / "app/builtin/FristLoad/Effect");
    std::ofstream(tmp / "app/builtin/FristLoad/Effect/dianjitexiao.json") << R"({"name": "dianjitexiao"})";
    std::string error;
    ASSERT_TRUE(ShellSetup::Open({tmp / "app", tmp / "data", ""}, error)) << error;
    GameObject* holder = GameObject::Create("EffectCamera");
    holder->SetTag("EffectCamera");
    holder->AddComponent<Camera>();
    auto* click = holder->AddComponent<ClickEffect>();
    GameManagerHooks::RunCreation();
    EXPECT_EQ(ClickEffect::ClickEffectScript.Get(), click);
    EXPECT_TRUE(ClickEffect::EffectObject);
    World::Get().DestroyImmediate(holder);
}

}  // namespace
}  // namespace quendra
