// Panels: ordering, draw-call batching, render queues with reserved effect queues, clipping, alpha.
#include <gtest/gtest.h>

#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_sprite.h"
#include "ui_fixture.h"

namespace quendra {
namespace {

using test::UITest;

// Builds panels from sprites that differ only in atlas and depth, the two things that decide how
// widgets are grouped into draw calls.
class PanelTest : public UITest {
protected:
    // The atlas name ends up in the material name, as in "atlas:A". Its one sprite, "s", is the
    // one that Sprite() asks for.
    UIAtlas* Atlas(const char* name) {
        auto* a = GameObject::Create(name)->AddComponent<UIAtlas>();
        a->atlasName = name;
        a->sprites.push_back({"s", 0, 0, 10, 10});
        return a;
    }
    UISprite* Sprite(UIPanel* panel, UIAtlas* atlas, int depth) {
        auto* s = MakeWidget<UISprite>("Sprite", panel->transform(), {}, 10, 10, depth);
        s->atlas = atlas;
        s->spriteName = "s";
        return s;
    }
    // The render queue of each draw call, in drawing order.
    static std::vector<int> Queues(const UIPanel* p) {
        std::vector<int> out;
        for (const auto& dc : p->drawCalls()) out.push_back(dc.renderQueue);
        return out;
    }
};

TEST_F(PanelTest, CornersFollowTheNinePivots) {
    struct Case {
        UIPivot pivot;
        float x0, y0;
    };
    // The pivot is the point of the widget that lies on its origin. With 100 by 50, TopLeft puts
    // the rectangle to the right and below, so its lower left corner is (0, -50); Center gives
    // (-50, -25).
    const Case cases[] = {
        {UIPivot::TopLeft, 0, -50},    {UIPivot::Top, -50, -50},   {UIPivot::TopRight, -100, -50},
        {UIPivot::Left, 0, -25},       {UIPivot::Center, -50, -25}, {UIPivot::Right, -100, -25},
        {UIPivot::BottomLeft, 0, 0},   {UIPivot::Bottom, -50, 0},  {UIPivot::BottomRight, -100, 0},
    };
    auto* w = GameObject::Create("w")->AddComponent<UIWidget>();
    w->SetDimensions(100, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pivot));
        w->pivot = c.pivot;
        auto corners = w->localCorners();
        // Corner 0 is the lower left and corner 2 the upper right, so they differ by the full
        // size.
        EXPECT_FLOAT_EQ(corners[0].x, c.x0);
        EXPECT_FLOAT_EQ(corners[0].y, c.y0);
        EXPECT_FLOAT_EQ(corners[2].x, c.x0 + 100);
        EXPECT_FLOAT_EQ(corners[2].y, c.y0 + 50);
    }
}

TEST_F(PanelTest, WidgetsBatchByMaterialInDepthOrder) {
    auto* a = Atlas("A");
    auto* b = Atlas("B");
    auto* panel = MakePanel("Panel", 0);
    // Added out of depth order on purpose, so that the panel has to sort them. The sprite at depth
    // 3 cannot join the other two of atlas A, because the B sprite at depth 2 must be drawn
    // between them.
    Sprite(panel, a, 3);
    Sprite(panel, b, 2);
    Sprite(panel, a, 0);
    Sprite(panel, a, 1);
    auto* empty = MakeWidget<UILabel>("Empty", panel->transform(), {}, 10, 10, 4);
    auto* label = MakeWidget<UILabel>("Label", panel->transform(), {}, 10, 10, 5);
    label->text = "hi";
    (void)empty;

    // Depths 0,1 (A) | 2 (B) | 3 (A) | 5 (font); the empty label draws nothing.
    panel->Refresh();
    ASSERT_EQ(panel->drawCallCount(), 4);
    EXPECT_EQ(panel->drawCalls()[0].material, "atlas:A");
    EXPECT_EQ(panel->drawCalls()[0].widgetCount, 2);
    EXPECT_EQ(panel->drawCalls()[1].material, "atlas:B");
    EXPECT_EQ(panel->drawCalls()[3].material, "font:Arial");
    EXPECT_EQ(Queues(panel), (std::vector<int>{3000, 3001, 3002, 3003}));
}

TEST_F(PanelTest, AutomaticPanelsReserveTheirEffectQueues) {
    auto* a = Atlas("A");
    auto* low = MakePanel("Low", 0);
    Sprite(low, a, 0);
    auto* mid = MakePanel("Mid", 1);
    Sprite(mid, a, 0);
    // Keeps three queues free after this panel's own draw calls, which moves the start of the next
    // panel.
    mid->effectRenderQueue = 3;
    auto* high = MakePanel("High", 2);
    Sprite(high, a, 0);

    UIPanel::UpdateAll();
    EXPECT_EQ(low->startingRenderQueue(), 3000);
    EXPECT_EQ(mid->startingRenderQueue(), 3001);
    EXPECT_EQ(high->startingRenderQueue(), 3005);  // 3001 + one draw call + three reserved

    // A panel opened below them with five draw calls moves them all up by five on the next frame.
    auto* below = MakePanel("Below", -1);
    // The atlases alternate B, A, B, A, B, so no two neighbours share a material and the five
    // sprites make five draw calls.
    for (int i = 0; i < 5; ++i) Sprite(below, i % 2 ? a : Atlas("B"), i);
    Frames(1);
    EXPECT_EQ(below->startingRenderQueue(), 3000);
    EXPECT_EQ(low->startingRenderQueue(), 3005);
    EXPECT_EQ(mid->startingRenderQueue(), 3006);
    EXPECT_EQ(high->startingRenderQueue(), 3010);

    // Closing it moves them back.
    below->gameObject()->SetActive(false);
    // No frame has run since the panel was closed: deactivating it must renumber the others at
    // once and take it off the list, leaving `low` in front.
    EXPECT_EQ(low->startingRenderQueue(), 3000);
    EXPECT_EQ(UIPanel::list().front(), low);
}

TEST_F(PanelTest, OtherModesIgnoreTheReservation) {
    auto* a = Atlas("A");
    auto* fixed = MakePanel("Fixed", 0);
    fixed->renderQueue = UIRenderQueueMode::StartAt;
    // StartAt counts upwards from the given queue, while Explicit puts all its draw calls on the
    // given one, which is why both of the second panel's are 2500.
    fixed->SetStartingRenderQueue(4000);
    fixed->effectRenderQueue = 5;
    Sprite(fixed, a, 0);
    auto* expl = MakePanel("Explicit", 1);
    expl->renderQueue = UIRenderQueueMode::Explicit;
    expl->SetStartingRenderQueue(2500);
    Sprite(expl, a, 0);
    Sprite(expl, Atlas("B"), 1);
    auto* after = MakePanel("After", 2);
    Sprite(after, a, 0);

    UIPanel::UpdateAll();
    EXPECT_EQ(Queues(fixed), (std::vector<int>{4000}));
    EXPECT_EQ(Queues(expl), (std::vector<int>{2500, 2500}));
    // 4000 plus the fixed panel's one draw call. Neither its reservation of 5 nor the explicit
    // panel's queue of 2500 moves this start.
    EXPECT_EQ(after->startingRenderQueue(), 4001);
}

TEST_F(PanelTest, RefreshAppliesAChangedReservationAtOnce) {
    auto* a = Atlas("A");
    auto* first = MakePanel("First", 0);
    Sprite(first, a, 0);
    auto* second = MakePanel("Second", 1);
    Sprite(second, a, 0);
    Frames(1);
    EXPECT_EQ(second->startingRenderQueue(), 3001);
    first->effectRenderQueue = 1;
    // Assigning the field renumbers nothing by itself.
    EXPECT_EQ(second->startingRenderQueue(), 3001);  // until the next pass
    // Refreshing the first panel also moves the second: 3000 + one draw call + one reserved =
    // 3002, without waiting for a frame.
    first->Refresh();
    EXPECT_EQ(second->startingRenderQueue(), 3002);
}

TEST_F(PanelTest, AReservationChangeRenumbersThePanelsAfterIt) {
    struct Case {
        const char* name;
        int before;
        int reserve;
        int secondStarts;  // read without a pass in between
    };
    const Case cases[] = {
        {"a first reservation", 0, 1, 3002},
        {"a larger one", 1, 4, 3005},
        {"a smaller one", 4, 2, 3003},
        {"zero gives it back", 3, 0, 3001},
    };
    auto* a = Atlas("A");
    auto* first = MakePanel("First", 0);
    Sprite(first, a, 0);
    auto* second = MakePanel("Second", 1);
    Sprite(second, a, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first->effectRenderQueue = c.before;
        first->Refresh();
        ASSERT_EQ(second->startingRenderQueue(), 3001 + c.before);
        first->ReserveEffectQueues(c.reserve);
        EXPECT_EQ(first->effectRenderQueue, c.reserve);
        EXPECT_EQ(second->startingRenderQueue(), c.secondStarts);
    }
}

TEST_F(PanelTest, ClippingAndAlphaNest) {
    auto* outer = MakePanel("Outer", 0);
    outer->clipping = UIClipping::SoftClip;
    outer->baseClipRegion = {0, 0, 200, 100};
    // Moves the region's centre to x 50, so with a width of 200 it covers -50 to 150, and -50 to
    // 50 in height.
    outer->clipOffset = {50, 0};
    outer->SetAlpha(0.5f);
    auto* inner = MakePanel("Inner", 1, outer->transform());
    inner->clipping = UIClipping::SoftClip;
    // Far wider than the outer region but only 20 high, from -10 to 10. The left and right limits
    // therefore come from the outer panel and the upper and lower ones from this panel.
    inner->baseClipRegion = {0, 0, 1000, 20};
    inner->SetAlpha(0.5f);

    struct Case {
        const char* name;
        Vector3 point;
        bool visible;
    };
    const Case cases[] = {
        {"centre", {0, 0, 0}, true},
        {"inside the offset region", {140, 0, 0}, true},
        {"left of the offset region", {-60, 0, 0}, false},
        {"outside the inner strip", {0, 30, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the inner panel is asked, so it has to take its parent's clipping into account: x
        // -60 is within its own region but left of the outer one.
        EXPECT_EQ(inner->IsVisible(c.point), c.visible);
    }
    auto* w = MakeWidget("W", inner->transform(), {0, 0, 0}, 10, 10);
    w->color.a = 0.5f;
    // Both panels and the widget multiply: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(w->finalAlpha(), 0.125f);
    // Still inside the inner region, but wholly left of the outer one's edge at -50.
    w->transform()->SetLocalPosition({-200, 0, 0});
    EXPECT_FALSE(inner->IsVisible(*w));
    // Alpha is limited to 1, so the 3 is cut down.
    outer->SetAlpha(3);
    EXPECT_FLOAT_EQ(outer->alpha(), 1);
}

}  // namespace
}  // namespace quendra
