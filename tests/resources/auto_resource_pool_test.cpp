/*
 * Exercises the bundle pool through a manager that is registered but not initialised, so each test
 * decides when the asset table is read. The common path is to write sources with Bundle, turn them
 * into bundles with Pack, have the pool read the table, and then ask a getter, which loads the
 * bundle and its dependencies on demand. Loaded bundles land in the pool's cache or in the static
 * resident set, and the tests compare those sets with the getters' results to see what was loaded
 * and where.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/skeleton_animation.h"
#include "resources/resource_fixture.h"
#include "skeleton/hero_skeleton.h"

namespace quendra::test {
namespace {

class AutoResourcePoolTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        mgr = Manager(false);
    }
    AutoResourcePool& pool() { return mgr->pool(); }
    AutoResourceManager* mgr = nullptr;
};

TEST_F(AutoResourcePoolTest, HdDecisionFromTheSettingAndDeviceMemory) {
    struct Case {
        const char* name;
        // nullopt leaves the key unwritten. The cases keep that apart from a stored 0, although
        // both leave the decision to the device memory.
        std::optional<int> stored;
        int memoryMB;
        bool before;
        bool expect;
    };
    // Memory decides only when nothing or 0 is stored, and 4500 MB is the first size that turns HD
    // on: 4499 gives off, 4500 gives on. A stored 1 or 2 wins over memory, so 1 with 8192 MB is
    // off and 2 with 1024 MB is on. Wherever a decision is expected, `before` holds the opposite
    // value, so a flag that initHD left alone fails the case.
    const Case cases[] = {
        {"absent on a 4 GB device", std::nullopt, 4096, true, false},
        {"absent with 4500 MB", std::nullopt, 4500, false, true},
        {"not chosen with 4499 MB", 0, 4499, true, false},
        {"normal chosen", 1, 8192, true, false},
        {"HD chosen", 2, 1024, false, true},
        {"unknown 7 keeps HD on", 7, 1024, true, true},
        {"unknown 7 keeps HD off", 7, 8192, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::DeleteAll();
        if (c.stored) Settings::SetInt("GlimmerveilIsHD", *c.stored);
        // Starts from the current profile so that the fixture's platform and folders survive; only
        // the memory size differs between cases.
        DeviceProfile p = Application::profile();
        p.systemMemorySize = c.memoryMB;
        Application::SetProfile(p);
        AutoResourceConst::isHD = c.before;
        pool().initHD();
        EXPECT_EQ(AutoResourceConst::isHD, c.expect);
    }
}

TEST_F(AutoResourcePoolTest, MalformedTableIsLoggedAndEveryLoadFails) {
    WriteFile(DataFolder() + "assetBundle.txt", "{not json");
    // The capture starts before initialize because the parse error is logged there, while the
    // second message comes from the getter further down.
    LogCapture log;
    pool().initialize();
    EXPECT_FALSE(pool().table());
    EXPECT_TRUE(log.ContainsPart("assetBundle.txt is not JSON"));
    EXPECT_EQ(pool().GetUITexture("Bg01"), nullptr);
    EXPECT_TRUE(log.ContainsPart("table is not loaded"));
}

TEST_F(AutoResourcePoolTest, GettersFindTheirBundleAndAsset) {
    Bundle("UITexture_Bg01", {{"Bg01.png", Png(4, 2)}});
    // The three spellings Map_1, map_1 and MAP_1 below reach this one bundle, since bundle names
    // are matched in lower case.
    Bundle("Map_1", {{"Tile.sprite.png", Png(2, 2)}, {"click.wav", MakeSilentWav(1, 8000, 800)}});
    Bundle("UI_Bag", {{"UI_BagPanel.json", Template("UI_BagPanel")}, {"Item.json", Template("Item")}});
    Pack();
    pool().initialize();

    auto tex = pool().GetUITexture("Bg01");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->name, "Bg01");
    EXPECT_TRUE(pool().CacheMemoryResideRes().contains("uitexture_bg01"));

    EXPECT_TRUE(pool().GetMapRes("Map_1", "Tile"));
    EXPECT_TRUE(pool().GetHouseSprite("map_1", "Tile"));
    EXPECT_TRUE(pool().GetAudio("MAP_1", "click", true));
    EXPECT_FALSE(pool().GetHeroTexture("map_1", "Tile")) << "a sprite asked as a texture is null";
    EXPECT_FALSE(pool().GetAudio("map_1", "nope", false));
    EXPECT_FALSE(pool().GetMapRes("no_bundle", "Tile"));

    // With one argument the asset name is derived from the bundle name plus "Panel", so "UI_Bag"
    // yields "UI_BagPanel". The two-argument call below names the same asset outright and must
    // return the same pointer.
    GameObject* panel = pool().GetUIPrefab("UI_Bag");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->name(), "UI_BagPanel");
    EXPECT_EQ(pool().GetUIPrefab("ui_bag", "UI_BagPanel"), panel) << "templates are handed out, not copied";
    EXPECT_EQ(pool().GetUIElement("ui_bag", "Item"), pool().GetUIElement("ui_bag", "Item", "UI_BagPanel"));

    GameObject* a = pool().GetEffect("ui_bag", "Item");
    GameObject* b = pool().GetHouse("ui_bag", "Item");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "effects and houses are new copies";
    EXPECT_NE(a, pool().GetUIElement("ui_bag", "Item"));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(pool().GetEffect("ui_bag", "Nope"));
    // The three are uitexture_bg01, map_1 and ui_bag. The failed request for no_bundle leaves no
    // entry behind.
    EXPECT_EQ(pool().CacheMemoryResideRes().size(), 3u) << "each bundle is loaded once";
}

TEST_F(AutoResourcePoolTest, DependenciesLoadFirstIntoTheSameSet) {
    Bundle("Atlas_A", {{"A.png", Png(2, 2)}});
    Bundle("UI_B", {{"UI_BPanel.json", Template("UI_BPanel")}}, {"atlas_a"});
    Bundle("UI_C", {{"UI_CPanel.json", Template("UI_CPanel")}}, {"atlas_a"});
    Pack();
    pool().initialize();
    (void)pool().CheckAndLoadAB("ui_b", std::nullopt, true);
    EXPECT_TRUE(AutoResourcePool::MemoryResideRes().contains("atlas_a"));
    EXPECT_TRUE(AutoResourcePool::MemoryResideRes().contains("ui_b"));
    // Counted while atlas_a and ui_b are resident, so loading ui_c as a non-resident bundle may
    // add just itself. The shared atlas also has to stay out of the cache set, or it would be held
    // in both.
    const size_t loaded = LoadedBundleCount();
    (void)pool().CheckAndLoadAB("ui_c", std::nullopt, false);
    EXPECT_EQ(LoadedBundleCount(), loaded + 1) << "a resident dependency is not loaded again";
    EXPECT_FALSE(pool().CacheMemoryResideRes().contains("atlas_a"));
}

TEST_F(AutoResourcePoolTest, DependencyCycleFailsTheLoadWithOneLineNamingTheChain) {
    struct Case {
        const char* name;
        std::map<std::string, std::vector<std::string>> deps;  // edits of the packed table
        const char* line;  // the one error line, or "" for a healthy table
    };
    // The logged name is the bundle whose dependency closes the loop, and the chain starts at the
    // bundle met twice, not at the one requested: a -> b -> c -> b is reported as ui_b -> ui_c ->
    // ui_b. "UI_A" in the second case shows that names are lower-cased before they are compared.
    // In the diamond, ui_c is reached from both ui_a and ui_b, which is sharing and must load
    // without a message.
    const Case cases[] = {
        {"itself", {{"ui_a", {"ui_a"}}}, "assetbundle name = ui_a: dependency cycle ui_a -> ui_a"},
        {"back and forth", {{"ui_a", {"ui_b"}}, {"ui_b", {"UI_A"}}},
         "assetbundle name = ui_b: dependency cycle ui_a -> ui_b -> ui_a"},
        {"below the first", {{"ui_a", {"ui_b"}}, {"ui_b", {"ui_c"}}, {"ui_c", {"ui_b"}}},
         "assetbundle name = ui_c: dependency cycle ui_b -> ui_c -> ui_b"},
        {"diamond is no cycle", {{"ui_a", {"ui_b", "ui_c"}}, {"ui_b", {"ui_c"}}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* n : {"UI_A", "UI_B", "UI_C"})
            Bundle(n, {{std::string(n) + "Panel.json", Template(std::string(n) + "Panel")}});
        Pack();
        // The edit has to follow Pack, which writes a new table. That also drops the dependencies
        // edited in by the previous case.
        EditTable([&](nlohmann::json& t) {
            for (const auto& [bundle, deps] : c.deps) t["ResInfo"][bundle]["DependenciesAsset"] = deps;
        });
        pool().initialize();
        // The same pool serves every case, so bundles cached by an earlier one could satisfy the
        // load before its dependencies are followed. They are unloaded before clear(), because
        // afterwards the test has no entries left to reach them through.
        for (auto& [name, data] : pool().CacheMemoryResideRes()) data->UnLoadBundle(true);
        pool().CacheMemoryResideRes().clear();
        LogCapture log;
        GameObject* panel = pool().GetUIPrefab("UI_A");
        if (*c.line) {
            EXPECT_FALSE(panel);
            EXPECT_EQ(log.Count(c.line), 1u);
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_FALSE(pool().CacheMemoryResideRes().contains("ui_a"));
        } else {
            EXPECT_TRUE(panel);
            EXPECT_TRUE(log.Lines().empty());
            EXPECT_EQ(pool().CacheMemoryResideRes().size(), 3u);
        }
        log.Clear();
        (void)pool().GetUIPrefab("UI_A");
        EXPECT_EQ(log.Lines().size(), *c.line ? 1u : 0u) << "the next load starts with a clean chain";
    }
}

TEST_F(AutoResourcePoolTest, FightSetRecordsOnlyBundlesFirstLoadedDuringTheFight) {
    for (const char* n : {"Before", "During", "Resident"}) Bundle(n, {{std::string(n) + ".png", Png(2, 2)}});
    Pack();
    mgr->init();
    (void)pool().CheckAndLoadAB("before", std::nullopt, false);
    (void)pool().CheckAndLoadAB("resident", std::nullopt, true);
    // Recording starts here. "before" and "resident" are already held by then, so asking for them
    // again adds nothing, whatever the spelling.
    mgr->InFight();
    (void)pool().CheckAndLoadAB("Before", std::nullopt, false);
    (void)pool().CheckAndLoadAB("DURING", std::nullopt, false);
    (void)pool().CheckAndLoadAB("resident", std::nullopt, false);
    (void)pool().CheckAndLoadAB("missing", std::nullopt, false);
    // "missing" is listed although no such bundle exists: the set notes the name that was asked
    // for, in lower case, whether or not the load succeeds.
    EXPECT_EQ(pool().FightCacheSet(), (std::set<std::string>{"during", "missing"}));
}

TEST_F(AutoResourcePoolTest, FailedLoadIsNotFiledAndTriedAgain) {
    pool().initialize();
    // A failed load still returns an object. Callers have to test its Bundle(), which is null
    // here, and not the pointer alone.
    auto first = pool().CheckAndLoadAB("later", std::nullopt, false);
    EXPECT_FALSE(first->Bundle());
    EXPECT_TRUE(pool().CacheMemoryResideRes().empty());
    Bundle("Later", {{"L.png", Png(2, 2)}});
    Pack();
    // Reads the table again, since the first initialize ran before Pack had written one.
    pool().initialize();
    EXPECT_TRUE(pool().CheckAndLoadAB("later", std::nullopt, false)->Bundle());
}

TEST_F(AutoResourcePoolTest, GetSpineBuildsACharacterWithTheBundlesMaterials) {
    // Materials N_Material, N_N2 and N_N3 but no N_N: the single material, then the page list.
    const std::string mat = R"({"shader": "Unlit/Texture"})";
    Bundle("Hero", {{"Hero_SkeletonData.skel.json", HeroSkeletonJson().dump()},
                    {"Hero_Material.mat.json", mat},
                    {"Hero_Hero2.mat.json", mat},
                    {"Hero_Hero3.mat.json", mat},
                    {"Hero.png", Png(2, 2)},
                    {"Hero2.png", Png(4, 4)},
                    {"Hero3.png", Png(8, 8)}});
    Pack();
    pool().initialize();
    Component* ctrl = pool().GetSpine("Hero");
    ASSERT_TRUE(ctrl);
    auto* renderer = ctrl->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    // Only the numbered page materials reach the renderer, in page order starting at 2.
    // Hero_Material is loaded and gets its texture, as checked below, but is not among them.
    ASSERT_EQ(renderer->materialCount(), 2);
    EXPECT_EQ(renderer->sharedMaterials()[0]->name, "Hero_Hero2");
    EXPECT_EQ(renderer->sharedMaterials()[1]->name, "Hero_Hero3");
    // The material sources name a shader and no texture, so the textures were attached by name:
    // Hero_Hero3 gets Hero3.png and Hero_Material gets Hero.png.
    EXPECT_EQ(renderer->sharedMaterials()[1]->mainTexture()->name, "Hero3");
    EXPECT_EQ(pool().CacheMemoryResideRes().at("hero")->GetResByName<Material>("Hero_Material")->mainTexture()->name,
              "Hero");
    EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows());
    EXPECT_NE(pool().GetSpine("Hero")->gameObject(), ctrl->gameObject()) << "each call builds a new character";
    EXPECT_FALSE(pool().GetSpine("hero")) << "asset names are exact: hero_SkeletonData is not there";
    EXPECT_FALSE(pool().GetSpine("nobody"));
}

TEST_F(AutoResourcePoolTest, AnimatorNamesStayInsideTheAnimationFolder) {
    TempDir app;
    WriteFile(app / "Animation/hero/Run.txt", "controller");
    // Both climbing names below would resolve to this existing file: Animation/../Secret and
    // Animation/hero/../../Secret. Their null results therefore mean the name was refused, not
    // that the file was absent.
    WriteFile(app / "Secret.txt", "no");
    ASSERT_TRUE(BuiltinResources::Mount(app.str()));
    pool().initialize();
    auto a = pool().GetAnimator("hero", "Run");
    ASSERT_TRUE(a);
    EXPECT_NE(a, pool().GetAnimator("hero", "Run")) << "each call is a new copy";
    EXPECT_FALSE(pool().GetAnimator("..", "Secret"));
    EXPECT_FALSE(pool().GetAnimator("hero", "../../Secret"));
}

}  // namespace
}  // namespace quendra::test
