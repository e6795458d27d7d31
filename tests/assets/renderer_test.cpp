/*
 * Checks the world bounds of renderers, their sorting layers and the values a template gives them.
 * Bounds start from local geometry, mesh vertices or a sprite's size, and pass through the
 * transform chain before they are compared. Sorting layers live in one global list, so the fixture
 * resets it after each test.
 */
#include <gtest/gtest.h>

#include "assets/content_fixture.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"

namespace quendra::test {
namespace {

class RendererTest : public ContentTest {
protected:
    void TearDown() override {
        SortingLayer::Reset();
        ContentTest::TearDown();
    }
};

// Compares with a tolerance because rotation leaves small float errors. Each pass checks one axis,
// index i for min and i + 3 for max.
void ExpectBounds(const Bounds& b, Vector3 min, Vector3 max) {
    for (int i = 0; i < 3; ++i) {
        const float got[] = {b.min().x, b.min().y, b.min().z, b.max().x, b.max().y, b.max().z};
        const float want[] = {min.x, min.y, min.z, max.x, max.y, max.z};
        EXPECT_NEAR(got[i], want[i], 1e-4) << "min " << i;
        EXPECT_NEAR(got[i + 3], want[i + 3], 1e-4) << "max " << i;
    }
}

TEST_F(RendererTest, MeshBoundsFollowTheTransformChain) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({1, 1, 0});
    // Corner (2, 1) turns to (-1, 2), moves to (0, 3), doubles to (0, 6) and ends at (10, 6);
    // corner (0, 0) ends at (12, 2). The other two land on the remaining corners of that box, so x
    // runs from 10 to 12 and y from 2 to 6.
    child->transform()->SetLocalEulerAngles({0, 0, 90});
    auto* mr = child->AddComponent<MeshRenderer>();
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    mr->SetMesh(mesh);
    ExpectBounds(mr->localBounds(), {0, 0, 0}, {2, 1, 0});
    // Rotated a quarter turn: x extent becomes y; then scaled by 2 and moved by the parent.
    ExpectBounds(mr->bounds(), {10, 2, 0}, {12, 6, 0});
}

TEST_F(RendererTest, SpriteBoundsUsePivotPixelsPerUnitAndFlip) {
    auto tex = std::make_shared<Texture2D>("t", 200, 100);
    auto* sr = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sharedMaterial()->shader()->name, "Sprites/Default");
    ExpectBounds(sr->bounds(), {0, 0, 0}, {0, 0, 0});
    // With no pixels per unit given, 100 px make one unit: 200 x 100 px become 2 x 1 units,
    // growing right and up from the pivot at the bottom left.
    sr->sprite = std::make_shared<Sprite>("s", tex, Rect{0, 0, 200, 100}, Vector2{0, 0});
    sr->transform()->SetPosition({5, 5, 0});
    ExpectBounds(sr->bounds(), {5, 5, 0}, {7, 6, 0});
    // Mirrors around the pivot, not the sprite's middle: x goes from 5..7 to 3..5.
    sr->flipX = true;
    ExpectBounds(sr->bounds(), {3, 5, 0}, {5, 6, 0});
}

TEST_F(RendererTest, SortingLayersAndOrder) {
    // Ids are positions in this list, so UI is 2 and a layer added later by name gets 3.
    SortingLayer::Define({"Background", "Default", "UI"});
    auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->sortingLayerName(), "Default");
    r->SetSortingLayerName("UI");
    EXPECT_EQ(r->sortingLayerName(), "UI");
    EXPECT_EQ(r->sortingLayerID(), 2);
    r->SetSortingLayerName("Effects");  // content's own layer: added after the others
    EXPECT_EQ(r->sortingLayerID(), 3);
    EXPECT_EQ(SortingLayer::layers().back(), "Effects");
    r->SetSortingLayerID(99);
    EXPECT_EQ(r->sortingLayerName(), "Effects") << "an unknown id is ignored";
    r->SetSortingOrder(-4);
    EXPECT_EQ(r->sortingOrder(), -4);
}

TEST_F(RendererTest, TemplateFieldsSetRendererAndParticleProperties) {
    auto tmpl = nlohmann::json::parse(R"({"name": "fx", "components": [
        {"type": "ParticleSystem", "fields": {"loop": false, "duration": 1, "startDelay": 0.5, "rateOverTime": 0,
                                             "playOnAwake": false}},
        {"type": "ParticleSystemRenderer", "fields": {"sortingOrder": 7, "sortingLayerName": "Default",
            "materials": [{"shader": "Particles/Additive", "renderQueue": 3002}]}}]})");
    GameObject* go = ObjectTemplate::Instantiate(tmpl);
    ASSERT_TRUE(go);
    auto* ps = go->GetComponent<ParticleSystem>();
    EXPECT_FALSE(ps->loop);
    EXPECT_FLOAT_EQ(ps->startDelay, 0.5f);
    // A ParticleSystem added in code starts by itself; this one doesn't because the template turns
    // playOnAwake off.
    EXPECT_FALSE(ps->isPlaying());
    // Asks for the base class and still finds the ParticleSystemRenderer.
    auto* r = go->GetComponent<Renderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sortingOrder(), 7);
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->renderQueue(), 3002) << "an inline material";
}

}  // namespace
}  // namespace quendra::test
