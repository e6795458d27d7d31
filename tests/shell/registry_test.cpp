// The manager registry, the start-up order, the dispatcher and the game reset.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/log.h"
#include "framework/app_const.h"
#include "framework/app_view.h"
#include "framework/base.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "framework/manager_list.h"
#include "framework/noti_const.h"
#include "framework/reset_steps.h"
#include "shell/game_start.h"
#include "shell/shell_setup.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// The fixture writes the smallest content that can start the shell: a "main" scene holding
// GameStart and a GameManager prefab holding Main. Loading that scene runs the real start-up,
// while tests that need only the registry skip it and create their own objects. Registry and shell
// state outlive a test, so both are reset around each one.
class RegistryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        // The JSON below names components by type, so the types must be registered before a scene
        // or prefab that uses them is loaded.
        RegisterFrameworkComponents();
        RegisterShellComponents();
        Application::SetProfile(DeviceProfile{RuntimePlatform::LinuxPlayer, dir.str(), dir.str(), dir.str()});
        test::WriteFile(dir / "builtin/Scenes/main.scene.json",
                        R"({"objects":[{"name":"GameStart","components":[{"type":"GameStart"}]}]})");
        test::WriteFile(dir / "builtin/FristLoad/Prefabs/GameManager.json",
                        R"({"name":"GameManager","components":[{"type":"Main"}]})");
        // Mounting comes after both files are written, and a failed mount ends the set-up here.
        ASSERT_TRUE(BuiltinResources::Mount(dir / "builtin"));
    }
    void TearDown() override {
        AppFacade::Reset();
        ShellContext::Reset();
        EngineTest::TearDown();
    }
    int CountNamed(const std::string& name) {
        int n = 0;
        // An object marked for destruction can still be in the list, so it is left out. Otherwise
        // a reset could count the old and the new GameManager together.
        for (auto& o : World::Get().objects()) n += o->name() == name && !o->pendingDestroy();
        return n;
    }
    test::TempDir dir;
};

struct Counter : Manager {
    QUENDRA_COMPONENT(Counter)
public:
    int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST_F(RegistryTest, AddManagerKeepsTheFirstAndUnknownNamesAreNull) {
    GameObject::Create("GameManager");
    auto& f = AppFacade::Instance();
    auto* first = f.AddManager<Counter>("Counter");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->awakes, 1);  // the creation hook ran inside the call
    // A second add under the same name returns null, not the existing manager, and attaches no
    // second component. Callers that want the existing one must use GetManager.
    EXPECT_EQ(f.AddManager<Counter>("Counter"), nullptr);
    EXPECT_EQ(f.GetManager<Counter>("Counter"), first);
    EXPECT_EQ(GameObject::Find("GameManager")->GetComponents<Counter>().size(), 1u);
    EXPECT_EQ(f.GetManager<Counter>("NeverRegistered"), nullptr);
    EXPECT_EQ(first->NetManager(), nullptr);  // nothing registers "NetworkManager"
    f.RemoveManager("Counter");
    EXPECT_EQ(f.GetManager<Counter>("Counter"), nullptr);
}

TEST_F(RegistryTest, StartUpAddsTheManagersInOrderAndRemovesStartUp) {
    LogCapture log;
    SceneManager::LoadScene("main");
    Frames(2);
    std::vector<std::string> registered;
    // The prefix "manager registered: " is 20 characters long, so substr(20) leaves just the
    // manager's name, in the order of logging.
    for (auto& t : log.Texts())
        if (t.rfind("manager registered: ", 0) == 0) registered.push_back(t.substr(20));
    std::vector<std::string> expected;
    // The expected list is built from the same order table, less the names with no provider, so it
    // follows changes to that table. Comparing whole vectors checks order, gaps and duplicates at
    // once.
    for (const char* n : ManagerList::kOrder)
        if (ManagerList::Provided(n)) expected.push_back(n);
    EXPECT_EQ(registered, expected);
    EXPECT_FALSE(AppFacade::Instance().HasCommand(NotiConst::START_UP));
    EXPECT_EQ(AppConst::Url, std::vector<std::string>{AppConst::FirstURL()});
    EXPECT_NE(AppFacade::Instance().GetManagerComponent("TimeManager"), nullptr);
}

TEST_F(RegistryTest, SecondLoadOfMainWithoutResetMakesNoSecondGameManager) {
    SceneManager::LoadScene("main");
    Frames(1);
    SceneManager::LoadScene("main");
    Frames(1);
    EXPECT_EQ(CountNamed("GameManager"), 1);
    // The addresses are appended again on every load of the first scene.
    EXPECT_EQ(AppConst::Url.size(), 2u);
}

TEST_F(RegistryTest, ResetWithoutGameManagerOnlyLogs) {
    LogCapture log;
    // No scene has been loaded, so there is no GameManager to reset. RestGame stops after its
    // second log line, before it raises resetIndex or sets Init.
    GameStart::RestGame();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"palloMult RestGame start ", "gm == null"}));
    EXPECT_EQ(GameStart::resetIndex, 0);
    EXPECT_FALSE(GameStart::Init);
}

TEST_F(RegistryTest, ResetRebuildsEveryManagerThroughTheStartUp) {
    SceneManager::LoadScene("main");
    Frames(2);
    // The Ref turns false once its component is destroyed. A raw pointer couldn't show that, and a
    // new manager might even be given the same address.
    Ref<Component> oldTimer(AppFacade::Instance().GetManagerComponent("TimeManager"));
    ASSERT_TRUE(oldTimer);
    std::vector<std::string> steps;
    ResetSteps::AddBeforeDestroy(20, "probe", [&] { steps.push_back("before"); });
    ResetSteps::AddAfterRegistryReset(20, "probe", [&] { steps.push_back("after"); });
    // The reset is started from inside Update, so it has to work while the world is in the middle
    // of a frame. The flag is set before the call so that later frames don't start another reset,
    // which keeps resetIndex at 1.
    struct Resetter : Component {
        bool done = false;
        void Update() override {
            if (!done) {
                done = true;
                GameStart::RestGame();
            }
        }
    };
    GameObject::Create("resetter")->AddComponent<Resetter>();
    // The old objects must go and the start-up must run again before the checks, which takes more
    // than the frame that asks for the reset.
    Frames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(GameStart::resetIndex, 1);
    EXPECT_FALSE(oldTimer);
    auto* newTimer = AppFacade::Instance().GetManagerComponent("TimeManager");
    ASSERT_NE(newTimer, nullptr);
    EXPECT_EQ(CountNamed("GameManager"), 1);
    EXPECT_TRUE(GameStart::Init);
}

// The counter is atomic because OnNotification may run on a sending thread. The string has no such
// protection, so it may be read only once that thread has been joined.
struct Listener : IView {
    std::atomic<int> got{0};
    std::string last;
    void OnNotification(const Message& m) override {
        last = m.m_name;
        ++got;
    }
};

TEST_F(RegistryTest, NotificationsFromABackgroundThreadReachListeners) {
    auto& f = AppFacade::Instance();
    Listener l;
    Base::RegisterMessage(&l, {NotiConst::UPDATE_DOWNLOAD});
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) f.SendMessageCommand(NotiConst::UPDATE_DOWNLOAD, std::string("file"));
        f.SendMessageCommand("NobodyListens");  // silently dropped
    });
    t.join();
    // No frame has run since the sends, and this thread was blocked in join, so all 100 messages
    // were delivered on the sending thread. A listener must therefore be ready to be called off
    // the main thread.
    EXPECT_EQ(l.got.load(), 100);
    EXPECT_EQ(l.last, NotiConst::UPDATE_DOWNLOAD);
    // The listener is a local registered by pointer, so it must be removed before it goes out of
    // scope. The extra send shows that removal took effect, as the count stays at 100.
    Base::RemoveMessage(&l, {NotiConst::UPDATE_DOWNLOAD});
    f.SendMessageCommand(NotiConst::UPDATE_DOWNLOAD);
    EXPECT_EQ(l.got.load(), 100);
}

TEST_F(RegistryTest, CommandsWinOverListenersAndAreMadePerDispatch) {
    // A local struct can't use its function's ordinary local variables, so the counters are
    // static.
    static int made = 0, executed = 0;
    struct Cmd : ControllerCommand {
        Cmd() { ++made; }
        void Execute(const Message&) override { ++executed; }
    };
    auto& f = AppFacade::Instance();
    Listener l;
    Base::RegisterMessage(&l, {"X"});
    f.RegisterCommand<Cmd>("X");
    f.SendMessageCommand("X");
    f.SendMessageCommand("X");
    // Registering stores only the command's type, and each send makes a new object. A command
    // therefore can't carry state in its members from one send to the next.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(executed, 2);
    // While a command holds the name, a listener on the same name gets nothing. It stays
    // registered, though, and receives the next message once the command is removed.
    EXPECT_EQ(l.got.load(), 0);
    f.RemoveCommand("X");
    f.SendMessageCommand("X");
    EXPECT_EQ(l.got.load(), 1);
    Base::RemoveMessage(&l, {"X"});
}

TEST_F(RegistryTest, AppViewShowsTheLatestUpdateText) {
    auto* view = GameObject::Create("GlobalGenerator")->AddComponent<AppView>();
    // The test registers no listener itself, so the view must have subscribed when it was added.
    // The text is checked after a frame has run.
    AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_MESSAGE, std::string("unpacking a.txt"));
    Frames(1);
    EXPECT_EQ(view->DrawnText(), "unpacking a.txt");
    // The view must drop its subscription when destroyed. The send that follows has no expectation
    // of its own and only has to return without reaching the old view.
    World::Get().Destroy(view);
    AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_MESSAGE, std::string("after"));  // no listener left
}

}  // namespace
}  // namespace quendra
