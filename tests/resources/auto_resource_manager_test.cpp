/*
 * Checks how loaded bundles move between two sets and when they are released. The fixture packs
 * small bundles and then gets a manager. Loading a texture puts its bundle in the cache set of the
 * manager's pool; signing a name moves or loads the bundle into the resident set, which is static
 * and outlives a manager. Names loaded or signed during a fight are also noted in a fight set. The
 * tests compare what the fight, scene and full clears leave behind, then cover the start load of
 * the residents, resets, and loading from a file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/render/texture2d.h"
#include "framework/reset_steps.h"
#include "resources/resource_fixture.h"
#include "resources/resources_setup.h"

namespace quendra::test {
namespace {

class AutoResourceManagerTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // Names are packed in mixed case, while the sets hold them in lower case, as the lookups
        // in the tests show.
        for (const char* n : {"Scene_A", "Scene_B", "Fight_A", "Keep"}) Bundle(n, {{"T.png", Png(2, 2)}});
        for (const char* n : AutoResourceConst::MianWriteRes) Bundle(n, {{"R.png", Png(2, 2)}});
        // The first resident also gets an hd variant, which the reset test looks for. It is
        // written before Pack so that it is packed with the rest.
        Source(std::string(AutoResourceConst::MianWriteRes[0]) + "_hd/R.png", Png(4, 4));
        Pack();
        mgr = Manager();
    }
    std::shared_ptr<Texture2D> Tex(const std::string& bundle) { return mgr->GetHeroTexture(bundle, "T"); }
    BundleSet& cache() { return mgr->pool().CacheMemoryResideRes(); }
    static BundleSet& resident() { return AutoResourcePool::MemoryResideRes(); }
    AutoResourceManager* mgr = nullptr;
};

TEST_F(AutoResourceManagerTest, ClearFightReleasesOnlyCachedBundlesOfTheFight) {
    auto before = Tex("scene_a");
    mgr->InFight();
    auto during = Tex("fight_a");
    // Signed during the fight, so the name is in the fight set as well as the resident set. The
    // clear must pass it over, as the bundle is no longer in the cache.
    mgr->SignResourceCache("keep");
    auto kept = resident().at("keep");
    const int clears = memoryClears;
    mgr->ClearFight();
    EXPECT_FALSE(mgr->IsFighting());
    EXPECT_TRUE(during->unloaded());
    EXPECT_FALSE(cache().contains("fight_a"));
    EXPECT_FALSE(before->unloaded()) << "loaded before the fight";
    EXPECT_TRUE(kept->Bundle()) << "a bundle signed during the fight stays loaded";
    EXPECT_TRUE(mgr->pool().FightCacheSet().empty());
    EXPECT_EQ(memoryClears, clears + 1);
}

TEST_F(AutoResourceManagerTest, ClearSceneKeepsResidentsAndTheFightSet) {
    mgr->InFight();
    auto a = Tex("scene_a");
    mgr->SignResourceCache("keep");
    // Ends the fight and empties the cache, but the noted names stay in the fight set. No InFight
    // call follows, so the later ClearFight releases scene_a through this old entry alone.
    mgr->ClearScene();
    EXPECT_FALSE(mgr->IsFighting());
    EXPECT_TRUE(a->unloaded());
    EXPECT_TRUE(cache().empty());
    EXPECT_TRUE(resident().contains("keep"));
    EXPECT_EQ(mgr->pool().FightCacheSet(), (std::set<std::string>{"scene_a", "keep"}));

    // Left in the fight set by the scene clear, released by the next fight end once cached again.
    auto again = Tex("scene_a");
    mgr->ClearFight();
    EXPECT_TRUE(again->unloaded());
    EXPECT_TRUE(resident().at("keep")->Bundle());
}

TEST_F(AutoResourceManagerTest, ClearAllResReleasesBothSets) {
    mgr->InFight();
    auto a = Tex("scene_a");
    mgr->SignResourceCache("Keep");
    auto k = resident().at("keep")->GetResByName<Texture2D>("T");
    mgr->ClearAllRes();
    EXPECT_FALSE(mgr->IsFighting());
    EXPECT_TRUE(a->unloaded() && k->unloaded());
    EXPECT_TRUE(cache().empty() && resident().empty());
    EXPECT_FALSE(mgr->pool().FightCacheSet().empty()) << "the fight set is left as it is";
}

TEST_F(AutoResourceManagerTest, SigningMovesACachedBundleWithoutReloading) {
    auto t = Tex("scene_b");
    const size_t loaded = LoadedBundleCount();
    mgr->SignResourceCache("SCENE_B");
    EXPECT_EQ(LoadedBundleCount(), loaded);
    EXPECT_FALSE(cache().contains("scene_b"));
    // The bundle has left the cache by now, so this load is served from the resident set.
    EXPECT_EQ(Tex("scene_b"), t) << "the same loaded assets";
    mgr->ClearScene();
    EXPECT_FALSE(t->unloaded()) << "a resident bundle survives the scene clear";
    mgr->SignResourceCache("scene_b");
    EXPECT_EQ(LoadedBundleCount(), loaded) << "signing a resident bundle does nothing";
    mgr->UnSignResourceCache("Scene_B");
    EXPECT_TRUE(t->unloaded());
    EXPECT_FALSE(resident().contains("scene_b"));
    mgr->UnSignResourceCache("scene_b");  // not resident: nothing
}

TEST_F(AutoResourceManagerTest, MainSceneStartLoadsTheElevenResidentsWithProgress) {
    std::vector<float> progress;
    int finished = 0;
    mgr->LoadMainSceneCoroutine([&](float p) { progress.push_back(p); }, [&] { ++finished; });
    // More frames than the 11 loads need, so an extra report would show up in the count.
    for (int i = 0; i < 20; ++i) Frames(1);
    ASSERT_EQ(progress.size(), 11u);
    // The residents take the last 0.6 of the range: the first report is 0.4 + 0.6 / 11, about
    // 0.4545, and the eleventh is 1.
    for (size_t k = 1; k <= 11; ++k) EXPECT_NEAR(progress[k - 1], 0.4 + 0.6 * k / 11, 1e-6) << k;
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(finished, 1);
    for (const char* n : AutoResourceConst::MianWriteRes) EXPECT_TRUE(resident().contains(n)) << n;
}

TEST_F(AutoResourceManagerTest, MainSceneStartLoadsOneBundlePerFrame) {
    std::vector<float> progress;
    mgr->LoadMainSceneCoroutine([&](float p) { progress.push_back(p); }, {});
    EXPECT_EQ(progress.size(), 1u) << "the first bundle loads inside the call";
    Frames(1);
    EXPECT_EQ(progress.size(), 2u);
}

TEST_F(AutoResourceManagerTest, ResetsDecideWhatTheStartLoadAndTheResetStepDo) {
    RegisterResourceComponents();
    struct Case {
        const char* name;
        bool changeHD;
        size_t progressCalls;
        bool hdVariant;
    };
    const Case cases[] = {
        {"normal reset: nothing loaded, progress 1 at once", false, 1, false},
        {"HD switch reset: everything again in the new variant", true, 11, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The resident set is static, so bundles of the previous case would still be there and the
        // start load below would not begin from nothing.
        AutoResourcePool::Unload(resident());
        GameReset().resetIndex = 0;
        GameReset().isChangeHD = false;
        AutoResourceConst::isHD = false;
        mgr->LoadMainSceneCoroutine({}, {});
        // One bundle loads inside the call and one in each frame after it, so 12 frames are enough
        // for 11.
        Frames(12);
        auto scene = Tex("scene_a");
        auto firstResident = resident().at(AutoResourceConst::MianWriteRes[0]);

        // The reset's resource step, then a new manager as after a reset.
        GameReset().resetIndex = 1;
        GameReset().isChangeHD = c.changeHD;
        if (c.changeHD) Settings::SetInt("GlimmerveilIsHD", 2);
        ResetSteps::RunBeforeDestroy();
        // The cached scene bundle goes in both cases, the residents only on an HD switch.
        EXPECT_TRUE(scene->unloaded());
        EXPECT_EQ(resident().empty(), c.changeHD);
        World::Get().Destroy(GameObject::Find("GameManager"));
        AppFacade::Reset();
        mgr = Manager();

        std::vector<float> progress;
        int finished = 0;
        const size_t loaded = LoadedBundleCount();
        mgr->LoadMainSceneCoroutine([&](float p) { progress.push_back(p); }, [&] { ++finished; });
        Frames(12);
        EXPECT_EQ(progress.size(), c.progressCalls);
        EXPECT_EQ(progress.back(), 1.0f);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(LoadedBundleCount() > loaded, c.changeHD);
        auto first = resident().at(AutoResourceConst::MianWriteRes[0]);
        EXPECT_EQ(first == firstResident, !c.changeHD);
        EXPECT_EQ(first->Bundle()->manifest().value("variant", ""), c.hdVariant ? "hd" : "");
        // Removes the HD setting so that it does not reach the next case.
        Settings::DeleteAll();
    }
}

TEST_F(AutoResourceManagerTest, AsyncFileLoadHandsOverTheBundleOrNull) {
    std::vector<bool> got;
    mgr->LoadAssetbundleAsync(DataFolder() + "Resources/scene_a", [&](std::shared_ptr<AssetBundle> b) { got.push_back(b != nullptr); });
    mgr->LoadAssetbundleAsync(DataFolder() + "Resources/absent", [&](std::shared_ptr<AssetBundle> b) { got.push_back(b != nullptr); });
    EXPECT_TRUE(FramesUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got.size(), 2u);
    // The test does not depend on which callback comes first; it counts one bundle and one null.
    EXPECT_EQ(std::count(got.begin(), got.end(), true), 1);
}

}  // namespace
}  // namespace quendra::test
