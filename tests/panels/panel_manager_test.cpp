// Opening and closing panels, element copies, the logout and the reset request.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/layer_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"
#include "framework/game_reset.h"
#include "framework/reset_steps.h"
#include "panel_fixture.h"
#include "resources/resources_setup.h"

namespace quendra::test {
namespace {

// Checks panel creation, closing, element copies, the reset request and the logout, by calling the
// panel manager from Lua and from C++ and stepping frames. Bundles have to be defined before
// Start(), which packs them and brings up the managers and the Lua state. Lua handlers then write
// to the shared events list through note(). Events() reads and empties that list, so a check sees
// only what was noted since the last read. Frames(n) moves creation, destruction and timing
// forward, which lets the tests pin down in which frame something happens.
class PanelManagerTest : public PanelTest {
protected:
    // Only defines the bundles. Start() packs them later, so a test can still add its own in
    // between, as the reset and cancellation tests do.
    void SetUp() override {
        PanelTest::SetUp();
        Bundle("bag", {{"BagPanel.json", Template("BagPanel")}, {"Item.json", Template("Item")}});
        Bundle("shop", {{"ShopWindow.json", Template("ShopWindow")}});
    }
    // Call after Start(), which makes the Lua state and defines note(). The global panels set here
    // is what the Lua snippets in the tests call.
    void Scripts() {
        Lua(R"(
            BagPanel = {}
            function BagPanel.Awake(go) note("Awake " .. go.name) end
            function BagPanel.Start() note("Start") end
            StepGuidCtrl = {}
            function StepGuidCtrl.OpenPanelCheck(go) note("open " .. go.name) end
            function StepGuidCtrl.ClosePanelCheck(t) note("close " .. t.name) end
            panels = Quendra.LuaHelper.GetPanelManager()
        )");
    }
    // Looks at direct children of the UI camera object only. A panel that is marked for
    // destruction but still attached is not counted.
    int Children(const std::string& name) {
        int n = 0;
        for (Transform* t : root()->children()) n += t->gameObject()->name() == name && !t->gameObject()->pendingDestroy();
        return n;
    }
};

// Creation is spread over frames: the first places the copy, the second runs Awake, the callback
// and the guide check in that order, and Start follows one frame later.
TEST_F(PanelManagerTest, BagOpensFromTheBagBundleAndCloses) {
    Start();
    Scripts();
    LogCapture log;
    Lua(R"(panels:CreatePanel("Bag", function(go) note("callback " .. go.name) end))");
    // OpenCnt counts creations in progress, not open panels: it is 1 right after the request and
    // back to 0 once the panel is finished, though the panel is still on screen.
    EXPECT_EQ(panels->OpenCnt(), 1);
    Frames(1);
    EXPECT_EQ(panels->OpenCnt(), 1) << "placed, waiting for the second end of frame";
    EXPECT_EQ(Children("BagPanel"), 1);
    EXPECT_TRUE(Events().empty());
    Frames(1);
    EXPECT_EQ(panels->OpenCnt(), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake BagPanel", "callback BagPanel", "open BagPanel"}));
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Start"}));

    GameObject* panel = root()->Find("BagPanel")->gameObject();
    EXPECT_TRUE(panel->activeSelf()) << "a copy is active as its template says";
    EXPECT_EQ(panel->layer(), LayerMask::NameToLayer("UI"));
    EXPECT_EQ(panel->transform()->localScale(), Vector3::one());
    EXPECT_EQ(panel->transform()->localPosition(), Vector3::zero());
    EXPECT_NE(panel->GetComponent<LuaBehaviour>(), nullptr);
    EXPECT_TRUE(log.Contains("OnInit---->>>BagPanel"));
    EXPECT_TRUE(log.Contains("StartCreatePanel------>>>>Bag"));

    // Closing takes the object's name, BagPanel, where creation took the short name Bag. The close
    // check runs inside the call, while the object is looked for again only after a frame.
    Lua(R"(panels:ClosePanel("BagPanel"))");
    EXPECT_EQ(Events(), (std::vector<std::string>{"close BagPanel"}));
    Frames(1);
    EXPECT_EQ(root()->Find("BagPanel"), nullptr);
    // The creation messages have to go first, or the check for an empty log below would fail.
    log.Clear();
    Lua(R"(panels:ClosePanel("BagPanel"))");
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(log.Texts().empty()) << "closing a panel that is not open does nothing";
}

TEST_F(PanelManagerTest, FailedCreationsLogTheNameAndEndWithOpenCntZero) {
    Start();
    Scripts();
    struct Case {
        const char* name;
        std::function<void()> request;
        const char* missing;  // the name in the error line
        int bagPanels;        // BagPanel copies afterwards
    };
    const Case cases[] = {
        {"already open", [&] { Lua("panels:CreatePanel('Bag', function() note('callback') end)"); }, "Bag", 1},
        {"two requests in one frame",
         [&] {
             // The first request has no callback, so a noted "callback" could only come from the
             // second one, which has to fail.
             panels->CreatePanel("Bag");
             Lua("panels:CreatePanel('Bag', function() note('callback') end)");
         },
         "Bag", 1},
        {"no such bundle", [&] { Lua("panels:CreatePanel('Nothing', function() note('callback') end)"); }, "Nothing", 0},
        {"no such template in the bundle",
         [&] { Lua("panels:CreatePanelWithPath('bag', 'Missing', function() note('callback') end)"); }, "Missing", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This case needs a finished panel before its request. Three frames cover the two of the
        // creation and the one in which Start runs.
        if (std::string(c.name) == "already open") {
            panels->CreatePanel("Bag");
            Frames(3);
        }
        Events();
        LogCapture log;
        c.request();
        Frames(3);
        EXPECT_EQ(log.Count("Missing Prefab Name = " + std::string(c.missing)), 1u);
        EXPECT_EQ(panels->OpenCnt(), 0);
        EXPECT_EQ(Children("BagPanel"), c.bagPanels);
        // The list need not be empty: with two requests in one frame, the first still succeeds and
        // notes its Awake and guide check.
        for (const std::string& e : Events()) EXPECT_NE(e, "callback") << "a failed creation calls nothing";
        // Clears up for the next case, which would otherwise find BagPanel already open. The frame
        // completes the destruction and the last Events() drops the close note.
        panels->ClosePanel("BagPanel");
        Frames(1);
        Events();
    }
}

// The bundle is defined as "shop" but asked for as "Shop", so the letter case must not matter.
// Scripts() is not called, so creation also has to work without a StepGuidCtrl table.
TEST_F(PanelManagerTest, ThePathFormUsesTheGivenBundleAndTemplate) {
    Start();
    Lua("ShopWindow = {}\nfunction ShopWindow.Awake(go) note('awake') end");
    // An empty LuaFunction means no callback, and the creation must still run to its end.
    panels->CreatePanelWithPath("Shop", "ShopWindow", LuaFunction());
    Frames(2);
    EXPECT_EQ(Children("ShopWindow"), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"awake"}));
}

TEST_F(PanelManagerTest, APanelClosedWhileBeingCreatedGetsNoBehaviour) {
    Start();
    Scripts();
    Lua(R"(panels:CreatePanel("Bag", function() note("callback") end))");
    Frames(1);
    // After one frame the copy is placed but its behaviour is not yet added, so the close falls
    // between the two steps of the creation.
    panels->ClosePanel("BagPanel");
    // Drops whatever the close itself noted, so that the empty list below speaks only for the
    // abandoned creation.
    Events();
    Frames(2);
    EXPECT_EQ(panels->OpenCnt(), 0);
    EXPECT_TRUE(Events().empty()) << "no Awake, no callback, no guide check";
}

TEST_F(PanelManagerTest, WithoutAUIRootNothingIsPlaced) {
    Start();
    // From here on camera points to a destroyed object, so root() and Children() must not be used.
    // The last check searches with GameObject::Find instead.
    World::Get().DestroyImmediate(camera->gameObject());
    LogCapture log;
    EXPECT_EQ(panels->Parent(), nullptr);
    panels->CreatePanel("Bag");
    Frames(2);
    EXPECT_EQ(panels->OpenCnt(), 0);
    EXPECT_TRUE(log.ContainsPart("no UI root"));
    EXPECT_EQ(GameObject::Find("BagPanel"), nullptr);
}

TEST_F(PanelManagerTest, ElementsAreCopiedUnderTheirRootAndAMissingOneIsAScriptError) {
    Start();
    Scripts();
    panels->CreatePanel("Bag");
    Frames(2);
    // The method is passed to pcall with panels as its explicit self. The error then comes back as
    // false and a message instead of failing the whole chunk.
    Lua(R"(
        local bag = panels.Parent:Find("BagPanel").gameObject
        item = panels:GreateUiElement("bag", "Item", bag, "BagPanel")
        ok, err = pcall(panels.GreateUiElement, panels, "bag", "NoSuchItem", bag, "BagPanel")
    )");
    GameObject* item = lua->lua()->GetGlobal("item").AsObject<GameObject>().Get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name(), "Item");
    EXPECT_EQ(item->transform()->parent()->gameObject()->name(), "BagPanel");
    EXPECT_EQ(item->layer(), LayerMask::kUI);
    EXPECT_EQ(item->transform()->localScale(), Vector3::one());
    EXPECT_FALSE(lua->lua()->GetGlobal("ok").ToBoolean());
    EXPECT_NE(lua->lua()->GetGlobal("err").ToString().find("no UI element NoSuchItem in bag"), std::string::npos);
}

TEST_F(PanelManagerTest, ReturnHomePageAsksTheScripts) {
    Start();
    // select('#', ...) counts nil arguments too, so "home 0" shows that nothing at all is passed.
    Lua("UIManager = {}\nfunction UIManager.BackToHomePage(...) note('home ' .. select('#', ...)) end");
    Lua("Quendra.LuaHelper.GetPanelManager():ReturnHomePage()");
    EXPECT_EQ(Events(), (std::vector<std::string>{"home 0"}));
}

// Asks for the reset during its Update, which runs before the manager's in the same frame.
struct ResetAsker : Component {
    std::function<void()> ask;
    void Update() override {
        // Empties ask before calling it, so one assignment gives one request although Update runs
        // every frame.
        if (ask) std::exchange(ask, nullptr)();
    }
};

TEST_F(PanelManagerTest, AResetRequestRunsOnTheNextFrameAsAnHDSwitchWhileScriptsRun) {
    // Made before Start() adds the managers, so that its Update comes ahead of theirs. Only then
    // does the check for no reset in the same frame test anything.
    auto* asker = GameObject::Create("asker")->AddComponent<ResetAsker>();
    Bundle("keep", {{"T.png", Png(2, 2)}});
    Start();
    RegisterResourceComponents();
    (void)res->GetHeroTexture("keep", "T");
    // Makes the bundle resident, which gives the HD switch something to release for the last
    // check.
    res->SignResourceCache("keep");
    std::vector<bool> resets;  // the HD flag each reset saw
    // Replaces the game's reset with one that records the flag and runs only the steps due before
    // destruction.
    PanelHooks::SetResetGame([&] {
        resets.push_back(GameReset().isChangeHD);
        ResetSteps::RunBeforeDestroy();
    });
    struct Case {
        const char* name;
        bool scriptsRunning;
        size_t resets;
    };
    // In both cases the request is pending after the first frame and gone after the second. The
    // script flag decides only whether the reset is called then, and the third frame shows that it
    // does not repeat.
    const Case cases[] = {{"scripts running", true, 1}, {"scripts not running: dropped", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resets.clear();
        LuaManager::isStart = c.scriptsRunning;
        asker->ask = [&] { panels->WillResetGame(true); };
        Frames(1);
        EXPECT_TRUE(resets.empty()) << "not in the frame of the request";
        EXPECT_TRUE(panels->IsResetGame());
        Frames(1);
        EXPECT_FALSE(panels->IsResetGame());
        ASSERT_EQ(resets.size(), c.resets);
        Frames(1);
        EXPECT_EQ(resets.size(), c.resets) << "once";
    }
    LuaManager::isStart = true;
    // The one reset that ran was an HD switch: it released the resident bundles too.
    EXPECT_TRUE(AutoResourcePool::MemoryResideRes().empty());
}

TEST_F(PanelManagerTest, CancellationShowsTheWhiteScreenThenClearsAndLogsOut) {
    // One renderer sits on the root and one on an inactive child, so the sorting order has to
    // reach hidden parts as well.
    nlohmann::json white = {{"name", "baipingqiehuan"},
                            {"components", {{{"type", "SpriteRenderer"}}}},
                            {"children", {{{"name", "glow"}, {"active", false}, {"components", {{{"type", "SpriteRenderer"}}}}}}}};
    Bundle("Effect_Prefab_baipingqiehuan", {{"baipingqiehuan.json", white.dump()}});
    Bundle("scene_a", {{"T.png", Png(2, 2)}});
    Start();
    Lua("Game = {}\nfunction Game.OnCancellation() note('OnCancellation') end");
    auto sceneTexture = res->GetHeroTexture("scene_a", "T");
    int loadings = 0;
    // Reports the loading as finished at once, so the logout goes on within the same frame.
    PanelHooks::SetShowCancellationLoading([&](PanelHooks::Finished finished) {
        ++loadings;
        finished();
    });
    Lua("Quendra.LuaHelper.GetPanelManager():Cancellation()");
    // A Ref turns false when its object is destroyed, which the checks at the end rely on. A plain
    // pointer would dangle.
    Ref<GameObject> screen(GameObject::Find("baipingqiehuan"));
    ASSERT_TRUE(screen);
    auto renderers = screen->GetComponentsInChildren<Renderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    for (Renderer* r : renderers) EXPECT_EQ(r->sortingOrder(), PanelManager::kWhiteScreenSortingOrder);

    const double dt = 0.125;  // exact in binary: 0.125 s, then 0.25 s, … 1 s after eight frames
    Frames(1, dt);
    EXPECT_EQ(memoryClears, 0) << "0.125 s: not yet";
    EXPECT_FALSE(sceneTexture->unloaded());
    Frames(1, dt);
    EXPECT_EQ(memoryClears, 2) << "past 0.15 s: the scene clear's own memory clear, then the one after it";
    EXPECT_TRUE(sceneTexture->unloaded());
    EXPECT_EQ(loadings, 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnCancellation"}));
    // Two frames have passed, so five more make seven: 7 × 0.125 = 0.875 s, the last step before
    // the screen goes at 1 s.
    Frames(5, dt);
    EXPECT_TRUE(screen) << "0.875 s: still covering";
    Frames(1, dt);
    EXPECT_FALSE(screen) << "1 s: gone";
    EXPECT_EQ(loadings, 1);
}

// No bundle holds the white screen here. The failure is logged, and the logout still comes within
// two frames, 0.25 s.
TEST_F(PanelManagerTest, CancellationWithoutTheWhiteScreenStillLogsOut) {
    Start();
    Lua("Game = {}\nfunction Game.OnCancellation() note('OnCancellation') end");
    PanelHooks::SetShowCancellationLoading([](PanelHooks::Finished finished) { finished(); });
    LogCapture log;
    panels->Cancellation();
    EXPECT_TRUE(log.ContainsPart("no white screen baipingqiehuan"));
    Frames(2, 0.125);
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnCancellation"}));
}

}  // namespace
}  // namespace quendra::test
