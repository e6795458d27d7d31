/*
 * Tests the path from animation time to a drawn mesh: each frame advances the animation and poses
 * the skeleton, then a late update rebuilds the mesh unless the update gate refuses. Later tests
 * cover how materials are found by name, and how a character is created from an inline template or
 * a built bundle. The expected numbers come from the hero skeleton, whose attack turns the hip
 * from 90 to 180 degrees in one second.
 */
#include <gtest/gtest.h>

#include <map>

#include "assets/content_fixture.h"
#include "engine/assets/template_asset.h"
#include "engine/core/object_template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "engine/skeleton/skeleton_materials.h"
#include "skeleton/hero_skeleton.h"

namespace quendra::test {
namespace {

class SkeletonRendererTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        asset = SkeletonDataAsset::FromJson("Hero_SkeletonData", HeroSkeletonJson());
        ASSERT_TRUE(asset);
    }
    void TearDown() override {
        // The gate is static and shared by all renderers, so one left in place would go on
        // throttling the tests that follow.
        SkeletonRenderer::SetUpdateGate(nullptr);
        ContentTest::TearDown();
    }
    std::shared_ptr<SkeletonDataAsset> asset;
};

TEST_F(SkeletonRendererTest, AnimationAdvancesWithTheFrameAndReportsEvents) {
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(asset);
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->gameObject()->name(), "Hero_SkeletonData");
    EXPECT_TRUE(anim->gameObject()->GetComponent<MeshRenderer>());
    std::vector<int> hits;
    int completions = 0;
    anim->state()->OnEvent([&](TrackEntry&, const Event& e) {
        if (e.name == "hit") hits.push_back(e.intValue);
    });
    anim->state()->OnComplete([&](TrackEntry&) { ++completions; });
    ASSERT_TRUE(anim->state()->SetAnimation(1, "attack", true));
    anim->timeScale = 0.5f;
    // 4 x 0.25 s at half speed is 0.5 s. That is halfway through the attack, so the hip stands at
    // 90 + 45 = 135 and the hand, turned back by 90, at 45.
    Frames(4, 0.25);  // 0.5 s of animation
    EXPECT_EQ(hits, std::vector<int>{7});
    EXPECT_NEAR(anim->skeleton()->FindBone("hip")->rotation, 135, 1e-3);
    EXPECT_NEAR(anim->skeleton()->FindBone("hand")->WorldRotationX(), 45, 1e-3) << "world transforms follow the pose";
    Frames(12, 0.25);  // to 2.0 s
    // Events at 0.5, 1.0, 1.5 and 2.0 s; the one at exactly 2.0 is included, along with the second
    // completion.
    EXPECT_EQ(hits, (std::vector<int>{7, 9, 7, 9}));
    EXPECT_EQ(completions, 2);
}

TEST_F(SkeletonRendererTest, MeshIsRebuiltInLateUpdateWithPagesColoursAndWorldBounds) {
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(asset);
    auto* mr = anim->meshRenderer();
    anim->transform()->SetPosition({100, 0, 0});
    anim->transform()->SetLocalScale({2, 2, 1});
    Frames(1);
    const Mesh& mesh = mr->mesh();
    // Two visible slots with four corners each. The body takes vertices 0 to 3 and the sword 4 to
    // 7, which is why the sword's triangles start at 4.
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_EQ(mesh.submeshes.size(), 2u);
    EXPECT_EQ(mesh.submeshes[0].material, 0);
    EXPECT_EQ(mesh.submeshes[1].material, 1) << "the sword draws from the second page";
    EXPECT_EQ(mesh.submeshes[1].triangles, (std::vector<int>{4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(mesh.colors[4], Color(1, 0, 0, 1));
    // The body, 4 x 2 turned by 90 degrees at (10, 20), covers y 18 to 22; the sword at (10, 31),
    // stretched to height 4, covers 29 to 33. Then x becomes 100 + 2 x 9 = 118 up to 122, and y 36
    // up to 66.
    Bounds b = mr->bounds();  // skeleton box x 9..11, y 18..33, scaled 2 and moved to x 100
    EXPECT_NEAR(b.min().x, 118, 1e-3);
    EXPECT_NEAR(b.max().x, 122, 1e-3);
    EXPECT_NEAR(b.min().y, 36, 1e-3);
    EXPECT_NEAR(b.max().y, 66, 1e-3);
    EXPECT_EQ(anim->meshRefreshCount(), 1);
}

TEST_F(SkeletonRendererTest, GateCanSkipAFramesRebuildAndTheMeshKeepsItsState) {
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(asset);
    ASSERT_TRUE(anim->state()->SetAnimation(0, "attack", true));
    // Refresh only on odd late updates of this renderer, counting in its own throttle fields.
    SkeletonRenderer::SetUpdateGate([](SkeletonRenderer& r) { return r.mFrame++ % 2 == 0; });
    Frames(1, 0.25);
    EXPECT_EQ(anim->meshRefreshCount(), 1);
    Mesh before = anim->meshRenderer()->mesh();
    Frames(1, 0.25);
    EXPECT_EQ(anim->meshRefreshCount(), 1);
    EXPECT_EQ(anim->meshRenderer()->mesh().vertices, before.vertices) << "a skipped frame leaves the mesh as it was";
    Frames(1, 0.25);
    EXPECT_EQ(anim->meshRefreshCount(), 2);
    // The pose kept moving during the skipped frame, so this rebuild shows the hip at 0.75 s while
    // the saved copy shows it at 0.25 s.
    EXPECT_NE(anim->meshRenderer()->mesh().vertices, before.vertices);
    EXPECT_EQ(anim->mFrame, 3);
}

TEST_F(SkeletonRendererTest, QueueOverrideSetsEverySharedMaterialAfterARefresh) {
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(asset);
    auto page1 = std::make_shared<Material>("Hero_Hero", Shader::Find("Spine/Skeleton"));
    auto page2 = std::make_shared<Material>("Hero_Hero2", Shader::Find("Spine/Skeleton"));
    anim->meshRenderer()->SetSharedMaterials({page1, page2});
    Frames(1);
    EXPECT_EQ(page1->renderQueue(), 3000) << "no override asked";
    anim->needControllerRenderQueue = true;
    anim->renderQueue = 3005;
    // A gate that always refuses separates setting the override from applying it: the queue must
    // stay at 3000 until a refresh really happens.
    SkeletonRenderer::SetUpdateGate([](SkeletonRenderer&) { return false; });
    Frames(1);
    EXPECT_EQ(page1->renderQueue(), 3000) << "applied at the end of a refresh, and this frame had none";
    SkeletonRenderer::SetUpdateGate(nullptr);
    Frames(1);
    EXPECT_EQ(page1->renderQueue(), 3005);
    EXPECT_EQ(page2->renderQueue(), 3005);
}

TEST_F(SkeletonRendererTest, MaterialNamingRulesPickFirstPageThenPageList) {
    std::map<std::string, std::shared_ptr<Asset>> bundle;
    // Hero_Hero4 is left out on purpose, so Hero_Hero5 must not be picked up although it exists.
    for (const char* m : {"Hero_Material", "Hero_Hero2", "Hero_Hero3", "Hero_Hero5"})
        bundle[m] = std::make_shared<Material>(m, Shader::Find("Unlit/Texture"));
    for (const char* t : {"Hero", "Hero2", "Hero3"}) bundle[t] = std::make_shared<Texture2D>(t, 1, 1);
    // The finder captures the map by reference, so the later changes to bundle are seen without
    // building a new one. An asset of the wrong type counts as not found.
    AssetFinder find = [&](std::string_view n, AssetType type) -> std::shared_ptr<Asset> {
        auto it = bundle.find(std::string(n));
        return it != bundle.end() && it->second->type() == type ? it->second : nullptr;
    };
    auto found = FindSkeletonMaterials("Hero", find);
    ASSERT_TRUE(found.first);
    EXPECT_EQ(found.first->name, "Hero_Material");
    EXPECT_EQ(found.first->mainTexture()->name, "Hero");
    // The materials were made with Unlit/Texture, so the lookup also switches the shader and
    // attaches the texture of the matching page.
    EXPECT_EQ(found.first->shader()->name, "Spine/Skeleton");
    ASSERT_EQ(found.pages.size(), 2u) << "stops at the first missing page (Hero_Hero4)";
    EXPECT_EQ(found.pages[1]->mainTexture()->name, "Hero3");

    auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
    ApplySkeletonMaterials(*r, found);
    // When pages were found, they alone go to the renderer; the first material is not added in
    // front of them.
    ASSERT_EQ(r->materialCount(), 2);
    EXPECT_EQ(r->sharedMaterials()[0]->name, "Hero_Hero2");

    bundle["Hero_Hero"] = std::make_shared<Material>("Hero_Hero", nullptr);
    bundle.erase("Hero_Hero2");
    found = FindSkeletonMaterials("Hero", find);
    EXPECT_EQ(found.first->name, "Hero_Hero") << "N_N wins over N_Material";
    EXPECT_TRUE(found.pages.empty());
    // With no pages left, the first material is used instead.
    ApplySkeletonMaterials(*r, found);
    EXPECT_EQ(r->sharedMaterial()->name, "Hero_Hero");
}

TEST_F(SkeletonRendererTest, TemplateWithoutMeshRendererGetsOne) {
    // The scope must be alive during Instantiate, because the template refers to its skeleton data
    // only by name.
    AssetScope scope([&](std::string_view n, AssetType) -> std::shared_ptr<Asset> {
        return n == "Hero_SkeletonData" ? asset : nullptr;
    });
    GameObject* go = ObjectTemplate::Instantiate(nlohmann::json::parse(
        R"({"name": "hero", "components": [{"type": "SkeletonAnimation", "fields": {"skeletonDataAsset": "Hero_SkeletonData"}}]})"));
    ASSERT_TRUE(go);
    auto* anim = go->GetComponent<SkeletonAnimation>();
    // valid() is evaluated only when the component exists, so a missing one fails the check and
    // does not crash.
    ASSERT_TRUE(anim && anim->valid());
    ASSERT_TRUE(anim->meshRenderer());
    Frames(1);
    EXPECT_EQ(anim->meshRenderer()->mesh().vertices.size(), 8u);
}

TEST_F(SkeletonRendererTest, SkeletonFromABundleTemplate) {
    // The sources are written to disk, built into a bundle and loaded again, so the build step and
    // the loader are tested together with the template's fields.
    SourceJson("Hero/bundle.src.json",
               {{"assets", {"Hero_SkeletonData.skel.json", "HeroFigure.json"}}});
    SourceJson("Hero/Hero_SkeletonData.skel.json", HeroSkeletonJson());
    SourceJson("Hero/HeroFigure.json",
               {{"components",
                 {{{"type", "MeshRenderer"}},
                  {{"type", "SkeletonAnimation"},
                   {"fields", {{"skeletonDataAsset", "Hero_SkeletonData"}, {"AnimationName", "attack"}, {"loop", true}}}}}}});
    auto r = Build();
    EXPECT_EQ(nlohmann::json::parse(ReadFile(out / "assetBundle.txt"))["SpineList"], nlohmann::json({"hero"}));
    auto bundle = AssetBundle::LoadFromFile(BundlePath("hero"));
    ASSERT_TRUE(bundle);
    GameObject* go = bundle->LoadAsset<TemplateAsset>("HeroFigure")->Instantiate();
    ASSERT_TRUE(go);
    auto* anim = go->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim && anim->valid());
    // Nothing in the test calls SetAnimation; the template's AnimationName field alone starts the
    // attack on track 0.
    EXPECT_EQ(anim->state()->GetCurrent(0)->animationName(), "attack");
    Frames(2, 0.25);
    EXPECT_NEAR(anim->skeleton()->FindBone("hip")->rotation, 135, 1e-3);

    // Unloading the data empties the asset; the live character keeps its own copy of the data.
    bundle->Unload(true);
    EXPECT_FALSE(bundle->LoadAsset<SkeletonDataAsset>("Hero_SkeletonData"));
    Frames(1, 0.25);
    EXPECT_TRUE(anim->valid());
    // 0.75 s into the attack gives 90 + 0.75 x 90 = 157.5, so the character is still animating and
    // not merely holding its last pose.
    EXPECT_NEAR(anim->skeleton()->FindBone("hip")->rotation, 157.5, 1e-3);
}

}  // namespace
}  // namespace quendra::test
