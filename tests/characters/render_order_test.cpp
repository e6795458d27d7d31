/*
 * Checks that effects and skeletons placed inside UI panels draw at the right point among them,
 * and that two smaller components place panels and objects by depth and height. A panel is given a
 * starting render queue after the values reserved by panels below it, and attached order
 * components move their materials along when that start shifts. Tests cause a shift by adding a
 * lower panel, raising its effectRenderQueue and running frames. Order components take their panel
 * before they wake, which is why they are attached by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "characters/auto_calc_depth.h"
#include "characters/effect_render_order.h"
#include "characters/spine_render_order.h"
#include "characters/task_ui_sort.h"
#include "character_fixture.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"

namespace quendra::test {
namespace {

class RenderOrderTest : public CharacterTest {
protected:
    void TearDown() override {
        // Screen size and design size are static, so a test that changes them would otherwise
        // affect the ones after it.
        Screen::SetResolution(1920, 1080);
        UIRoot::ManualWidth = 1136;
        UIRoot::ManualHeight = 640;
        CharacterTest::TearDown();
    }
    UIPanel* NewPanel(const std::string& name, int depth, int sortingOrder = 0) {
        auto* p = GameObject::Create(name)->AddComponent<UIPanel>();
        p->depth = depth;
        p->sortingOrder = sortingOrder;
        p->gameObject()->SetLayer(5);
        // Depth and sorting order are set after the panel was added, so the panels have to be told
        // to sort again.
        UIPanel::SetDirty();
        return p;
    }
    MeshRenderer* NewEffectPart(const std::string& name, Transform* parent, int queue) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        auto* r = go->AddComponent<MeshRenderer>();
        // A material per part, so that moving one part's queue leaves its siblings alone.
        auto m = std::make_shared<Material>(name, Shader::FindOrPlaceholder("Particles/Additive"));
        m->SetRenderQueue(queue);
        r->SetSharedMaterial(m);
        return r;
    }
    // Parent is set before the component wakes, as a template would.
    EffectRenderOrder* AddEffectOrder(GameObject* root, UIPanel* panel) {
        auto owned = std::make_unique<EffectRenderOrder>();
        // The raw pointer is kept because ownership moves to the object below. AddComponent would
        // wake the component at once, while Parent was still null.
        EffectRenderOrder* e = owned.get();
        e->Parent = panel;
        root->AttachDeferred(std::move(owned));
        root->Wake(e);
        return e;
    }
};

TEST_F(RenderOrderTest, EffectFollowsItsPanelWhenTheStartQueueMoves) {
    UIPanel* panel = NewPanel("Panel", 0, 4);
    MeshRenderer* a = NewEffectPart("Fx", nullptr, 3000);
    MeshRenderer* b = NewEffectPart("Glow", a->transform(), 3002);
    EffectRenderOrder* e = AddEffectOrder(a->gameObject(), panel);
    EXPECT_EQ(panel->effectRenderQueue, 1);
    Frames(1);
    EXPECT_EQ(a->material()->renderQueue(), 3000);
    EXPECT_EQ(b->material()->renderQueue(), 3002);
    EXPECT_EQ(a->sortingOrder(), 4);
    EXPECT_EQ(b->gameObject()->layer(), 5);
    // The parts use queues 3000 to 3002, so the panel reserves 3002 - 3000 + 1 = 3 values. Before
    // the first frame it was 1.
    EXPECT_EQ(panel->effectRenderQueue, 3);

    // A panel opened below takes five values, so this one now starts at 3005.
    UIPanel* below = NewPanel("Below", -1);
    below->effectRenderQueue = 5;
    Frames(1);
    EXPECT_EQ(panel->startingRenderQueue(), 3005);
    EXPECT_EQ(e->_queue, 3005);
    EXPECT_EQ(a->material()->renderQueue(), 3005);
    // Glow keeps its distance of 2 from the lowest part: 3005 + 2 = 3007.
    EXPECT_EQ(b->material()->renderQueue(), 3007);
    EXPECT_EQ(panel->effectRenderQueue, 3);
    EXPECT_EQ(a->sharedMaterial()->renderQueue(), 3005) << "the renderer's own instance is the one moved";
}

TEST_F(RenderOrderTest, NarrowScreenShrinksEveryLevelOfTheEffect) {
    struct Case {
        const char* name;
        int w, h;
        float ratio;
    };
    const Case cases[] = {
        {"4:3 on a 16:9 design", 1024, 768, 0.75f},
        {"16:9 on a 16:9 design", 1280, 720, 1.0f},
        {"wider than the design", 2400, 1080, 1.0f},
    };
    UIRoot::ManualWidth = 1280;
    UIRoot::ManualHeight = 720;
    UIPanel* panel = NewPanel("Panel", 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede AddEffectOrder, because the ratio is worked out when the component wakes.
        Screen::SetResolution(c.w, c.h);
        MeshRenderer* root = NewEffectPart("Fx", nullptr, 3000);
        MeshRenderer* mid = NewEffectPart("Mid", root->transform(), 3001);
        mid->transform()->SetLocalScale({2, 2, 2});
        MeshRenderer* leaf = NewEffectPart("Leaf", mid->transform(), 3001);
        EffectRenderOrder* e = AddEffectOrder(root->gameObject(), panel);
        // The ratio is screen aspect over design aspect, capped at 1. For 1024 x 768 it is 1.3333
        // / 1.7778 = 0.75; for 2400 x 1080 it would be 1.25 and stays 1.
        EXPECT_NEAR(e->ratio, c.ratio, 1e-5);
        EXPECT_NEAR(root->transform()->localScale().x, c.ratio, 1e-5);
        EXPECT_NEAR(mid->transform()->localScale().y, 2 * c.ratio, 1e-5);
        EXPECT_NEAR(leaf->transform()->localScale().z, c.ratio, 1e-5);
        // World scale multiplies down the chain. At 0.75 that is 0.75 * (2 * 0.75) * 0.75 =
        // 0.84375.
        EXPECT_NEAR(leaf->transform()->lossyScale().x, 2 * c.ratio * c.ratio * c.ratio, 1e-5)
            << "nested parts shrink once per level";
    }
}

TEST_F(RenderOrderTest, EffectWithoutPanelStaysAsAuthored) {
    MeshRenderer* a = NewEffectPart("Fx", nullptr, 3002);
    // Without a panel there is no start to follow, so the authored queue must survive the frames.
    AddEffectOrder(a->gameObject(), nullptr);
    Frames(2);
    EXPECT_EQ(a->material()->renderQueue(), 3002);
}

TEST_F(RenderOrderTest, SkeletonTakesThePanelsQueueAndFollowsIt) {
    UIPanel* panel = NewPanel("Panel", 0, 2);
    SpineCtrl* hero = NewCharacter("Hero");
    // The skeleton's renderer gets a material here so that there is a queue to check further down.
    hero->mSpAnimation->meshRenderer()->SetSharedMaterial(
        std::make_shared<Material>("Hero", Shader::FindOrPlaceholder("Spine/Skeleton")));
    auto owned = std::make_unique<SpineRenderOrder>();
    SpineRenderOrder* order = owned.get();
    order->Parent = panel;
    hero->gameObject()->AttachDeferred(std::move(owned));
    hero->gameObject()->Wake(order);
    Frames(1);
    SkeletonRenderer* r = hero->mSpAnimation.Get();
    EXPECT_TRUE(r->needControllerRenderQueue);
    EXPECT_EQ(r->renderQueue, 3000);
    EXPECT_EQ(r->meshRenderer()->sortingOrder(), 2);
    // A skeleton takes a single queue value, unlike an effect made of several parts.
    EXPECT_EQ(panel->effectRenderQueue, 1);

    UIPanel* below = NewPanel("Below", -1);
    below->effectRenderQueue = 4;
    // The panel below now takes 4 values, moving the start to 3000 + 4 = 3004. The frames give the
    // change time to pass from the panel through the order component to the material.
    Frames(2);
    EXPECT_EQ(r->renderQueue, 3004);
    ASSERT_TRUE(r->meshRenderer()->sharedMaterial());
    EXPECT_EQ(r->meshRenderer()->sharedMaterial()->renderQueue(), 3004);

    below->effectRenderQueue = 2;
    // Works without a frame in between: 3000 + 2 = 3002 is picked up directly. The object must be
    // active again afterwards.
    order->ResetRenderQ();
    EXPECT_EQ(order->_queue, 3002);
    EXPECT_TRUE(hero->gameObject()->activeSelf());
}

TEST_F(RenderOrderTest, AutoCalcDepthRaisesChildPanelsAboveTheNewest) {
    NewPanel("Low", 3);
    NewPanel("Top", 7);
    GameObject* window = GameObject::Create("Window");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(window->transform(), false);
    auto* inner = child->AddComponent<UIPanel>();
    // Lowest of the three, so although it was created last it is not the panel chosen as
    // reference.
    inner->depth = -5;
    auto* calc = window->AddComponent<AutoCalcDepth>();
    EXPECT_EQ(calc->bindPanel->gameObject()->name(), "Top");
    // 10 above the 7 of "Top". The old depth is replaced, not added: 7 + 10 - 5 would give 12.
    EXPECT_EQ(inner->depth, 17);
}

TEST_F(RenderOrderTest, TaskUISortKeepsItsObjectBelowTheLabel) {
    GameObject* labelObj = GameObject::Create("Label");
    auto* label = labelObj->AddComponent<UILabel>();
    label->height = 40;
    labelObj->transform()->SetLocalPosition({0, 100, 0});
    GameObject* go = GameObject::Create("Task");
    go->transform()->SetLocalPosition({12, 0, 3});
    auto* sort = go->AddComponent<TaskUISort>();
    sort->label = label;
    Frames(1);
    // The label's y minus its height: 100 - 40 = 60.
    EXPECT_FLOAT_EQ(sort->y, 60);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 12);
    // The object sits another 25 lower: 60 - 25 = 35. Its x is kept, while z goes from 3 to 0.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 35);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 0);
}

}  // namespace
}  // namespace quendra::test
