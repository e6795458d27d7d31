/*
 * Checks that a finished scene load is followed, one second of game time later, by the matching
 * Lua call and the closing of the loading screen. Small scene files are mounted and the screen is
 * replaced by a recorder. Tests load scenes through SceneTools or directly, advance frames of 0.25
 * s and read the recorded calls. The class hears loads only after its first use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_camera.h"
#include "battle/scene_tools.h"
#include "battle_fixture.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/scene_manager.h"

namespace quendra::test {
namespace {

// A loading screen standing in for the real one: an object of the current scene (so a scene load
// takes it away, as it takes the interface), and a record of what it was told.
struct FakeScreen {
    Ref<GameObject> screen;
    int opened = 0, closed = 0;
    std::vector<float> progress;
    // The hooks hold this object's address, so it must outlive them and stay in place; assigning a
    // fresh FakeScreen to it keeps them valid.
    SceneLoadingHooks Hooks() {
        return {[this](bool) {
                    ++opened;
                    if (!screen) screen = GameObject::Create("LoadingPanel");
                },
                [this](float v) {
                    // Progress reported while no screen exists is dropped, so the list shows only
                    // what a visible screen received.
                    if (screen) progress.push_back(v);
                },
                [this] {
                    ++closed;
                    if (GameObject* go = screen.Get()) World::Get().DestroyImmediate(go);
                },
                [this] { return static_cast<bool>(screen); }};
    }
};

class SceneToolsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Each scene holds one object named after it, such as "InBattle".
        for (const char* scene : {"Battle", "main", "Other"})
            WriteFile(app / ("Scenes/" + std::string(scene) + ".scene.json"),
                      R"({"objects": [{"name": "In)" + std::string(scene) + R"("}]})");
        WriteFile(app / "Scenes/Start.scene.json", R"({"objects": [{"name": "Start", "components": [{"type": "BattleStart"}]}]})");
        ASSERT_TRUE(BuiltinResources::Mount(app.str()));
        Scripts();
        SceneLoadingHooks::Set(fake.Hooks());
    }
    TempDir app;
    FakeScreen fake;
};

TEST_F(SceneToolsTest, AnySceneLoadHandsOffToTheScriptsASecondLater) {
    struct Case {
        const char* name;
        void (*load)();
        const char* scene;
        const char* call;
        // A switch opens the screen twice because the first one is destroyed along with the old
        // scene.
        int opened;  // the switch's screen, and again in the new scene
    };
    const Case cases[] = {
        {"to the battle", &SceneTools::GotoBattle, "Battle", "EnterBattle;", 2},
        {"to the map", &SceneTools::GotoMap, "main", "GotoMap;", 2},
        {"a load of someone else's", [] { SceneManager::LoadScene("Other"); }, "Other", "GotoMap;", 0},
        {"the battle, loaded by someone else", [] { SceneManager::LoadScene("Battle"); }, "Battle", "EnterBattle;", 0},
    };
    (void)SceneTools::Instance();  // the class in use: the subscription is made
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake = FakeScreen{};
        ResetCalls();
        // This opening raises the counter itself, hence the difference from `before` below.
        if (c.opened == 0) fake.Hooks().open(true);  // someone else's screen, in the old scene
        const int before = fake.opened;
        c.load();
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        EXPECT_EQ(SceneTools::sce, c.scene);
        EXPECT_FLOAT_EQ(SceneTools::pro, 1);
        EXPECT_EQ(fake.opened - before, c.opened);
        if (c.opened > 0) {
            EXPECT_EQ(fake.progress, std::vector<float>{1}) << "the new scene's screen shows it";
        }
        Frames(3, 0.25);  // 0.75 s of game time
        EXPECT_EQ(Calls(), "");
        EXPECT_EQ(fake.closed, 0);
        // Five frames make 1.25 s, past the one second delay that 0.75 s had not reached.
        Frames(2, 0.25);
        EXPECT_EQ(Calls(), c.call);
        EXPECT_EQ(fake.closed, 1);
        EXPECT_FALSE(fake.screen);
    }
    GameObject* tools = GameObject::Find("sceneTools");
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->keepOnLoad());
    EXPECT_EQ(tools->GetComponent<SceneTools>(), SceneTools::Instance()) << "one instance across every load";
}

// Even 8 * 0.25 = 2 s after the load nothing is called, and no "sceneTools" object has been
// created.
TEST_F(SceneToolsTest, LoadsBeforeTheClassIsUsedAreNotHeard) {
    SceneManager::LoadScene("Battle");
    Frames(8, 0.25);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(GameObject::Find("sceneTools"));
    EXPECT_FLOAT_EQ(SceneTools::pro, 0);
}

// Uses the class through both static switches and Instance(); a second subscription would show up
// as a repeated call.
TEST_F(SceneToolsTest, OneSubscriptionWhateverTheUse) {
    SceneTools::GotoMap();  // loads now: no frame is running
    (void)SceneTools::Instance();
    Frames(5, 0.25);
    SceneTools::GotoBattle();
    Frames(5, 0.25);
    EXPECT_EQ(Calls(), "GotoMap;EnterBattle;") << "each load heard once";
}

// Loading alone calls nothing; the BattleStart component in the scene makes the call once the
// first frame runs.
TEST_F(SceneToolsTest, TheBattleStartTellsTheScriptsBeforeItsFirstFrame) {
    SceneManager::LoadScene("Start");
    EXPECT_EQ(Calls(), "");
    Frames(1);
    EXPECT_EQ(Calls(), "EnterBattle;");
}

}  // namespace
}  // namespace quendra::test
