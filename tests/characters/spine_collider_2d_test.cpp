/*
 * Checks that a character's polygon collider is built from its renderer's bounds, in the object's
 * own unscaled units. The corners are computed when the component is added, so a test sets bounds,
 * position and scale first. The character control is then used to add the collider and switch it
 * on and off.
 */
#include <gtest/gtest.h>

#include "characters/spine_collider_2d.h"
#include "character_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace quendra::test {
namespace {

using SpineCollider2DTest = CharacterTest;

TEST_F(SpineCollider2DTest, CornersAreTheBoundsRelativeToTheObjectAndUnscaled) {
    GameObject* go = GameObject::Create("Unit");
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetLocalBounds(Bounds{{0, 10, 0}, {8, 20, 0}});  // local x -4..4, y 0..20
    go->transform()->SetPosition({100, 50, 0});
    // In world space the bounds run over x 92..108 and y 50..90. Subtracting the position gives
    // -8..8 and 0..40, and dividing by the scale of 2 gives back -4..4 and 0..20.
    go->transform()->SetLocalScale({2, 2, 1});
    auto* sc = go->AddComponent<SpineCollider2D>();
    ASSERT_TRUE(sc->pc2d);
    struct Case {
        const char* name;
        Vector2 got, want;
    };
    const Case cases[] = {
        {"top-left", sc->_1vertex, {-4, 20}},
        {"top-right", sc->_2vertex, {4, 20}},
        {"bottom-right", sc->_3vertex, {4, 0}},
        {"bottom-left", sc->_4vertex, {-4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got.x, c.want.x, 1e-4);
        EXPECT_NEAR(c.got.y, c.want.y, 1e-4);
    }
    EXPECT_EQ(sc->pc2d->pathCount(), 1);
    EXPECT_EQ(sc->pc2d->GetPath(0).size(), 4u);
}

TEST_F(SpineCollider2DTest, ControlAddsAndTogglesTheCollider) {
    SpineCtrl* c = NewCharacter();
    c->EnableSpineCollider2D(false);  // none yet: nothing happens
    c->AddSpineCollider2D();
    auto* sc = c->gameObject()->GetComponent<SpineCollider2D>();
    ASSERT_TRUE(sc);
    // Only the polygon collider is switched. The component stays on the object, so sc remains
    // usable.
    c->EnableSpineCollider2D(false);
    EXPECT_FALSE(sc->pc2d->enabled());
    c->EnableSpineCollider2D(true);
    EXPECT_TRUE(sc->pc2d->enabled());
}

TEST_F(SpineCollider2DTest, ZeroScaleDoesNotDivideByZero) {
    GameObject* go = GameObject::Create("Flat");
    go->AddComponent<MeshRenderer>()->SetLocalBounds(Bounds{{0, 0, 0}, {2, 2, 0}});
    go->transform()->SetLocalScale({0, 1, 1});
    auto* sc = go->AddComponent<SpineCollider2D>();
    // The width collapses to 0, and dividing by the zero scale would give NaN, which fails this
    // comparison. The y axis is unaffected: half of 2 is 1.
    EXPECT_EQ(sc->_1vertex.x, 0);
    EXPECT_NEAR(sc->_1vertex.y, 1, 1e-6);
}

}  // namespace
}  // namespace quendra::test
