// Pictures: a frame stretched to its rows, round icons of one atlas each cut from its own
// sprite, and a row of cards bent onto a wheel.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_scroll_view.h"
#include "render/render_fixture.h"
#include "support/golden.h"
#include "ui/exports.h"
#include "ui/layout_adaptation.h"
#include "ui/roller_views.h"

namespace quendra::test {
namespace {

// Renders two widget scenes and compares each picture with a stored golden image. SetUp extends
// the render fixture: it registers the widget components, then builds the interface and the panel
// on which both tests hang their sprites. Each test builds its objects by hand, lets frames run so
// that the widgets act, and only then takes the picture.
class WidgetsGoldenTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        RegisterUIWidgetComponents();
        MakeInterface();
        panel = MakePanel("Panel", 0);
    }
    UIPanel* panel = nullptr;
};

TEST_F(WidgetsGoldenTest, StretchedFrameAndRoundIcons) {
    UIAtlas* atlas = MakeAtlas();
    // The frame: top, middle and bottom parts, the middle as tall as three rows.
    auto* up = MakeSprite(panel->transform(), atlas, "frame", {-70, 70, 0}, 120, 16, 0, UISpriteType::Sliced);
    up->pivot = UIPivot::Top;
    auto* mid = MakeSprite(panel->transform(), atlas, "frame", {-70, 54, 0}, 120, 10, 0, UISpriteType::Sliced);
    mid->pivot = UIPivot::Top;
    auto* down = MakeSprite(panel->transform(), atlas, "frame", {-70, 0, 0}, 120, 16, 0, UISpriteType::Sliced);
    down->pivot = UIPivot::Top;
    auto* rows = GameObject::Create("Rows");
    rows->transform()->SetParent(panel->transform(), false);
    rows->AddComponent<UIGrid>()->cellHeight = 24;
    for (int i = 0; i < 3; ++i) {
        auto* row = MakeSprite(rows->transform(), atlas, "stripes", {-70, 42.0f - 24 * i, 0}, 100, 16, 1);
        row->gameObject()->SetName("Row");
    }
    // The middle part starts 10 high, so the assert below holds only if init() has stretched it:
    // three rows of 24 plus a lenFix of 12 make 84.
    auto* s = rows->AddComponent<SpriteStreth>();
    s->UpSprite = up->transform();
    s->MidSprite = mid->transform();
    s->DownSprite = down->transform();
    s->lenFix = 12;
    s->init();
    ASSERT_EQ(mid->height, 84);

    // Two icons of one circle-shaded atlas, each cut round its own sprite.
    auto circle = std::make_shared<Material>("RoundIcons", Shader::FindOrPlaceholder("Unlit/Transparent Colored Circle"));
    circle->SetMainTexture(TextureLibrary::Find("test/atlas"));
    // Set on the atlas itself and before the icons are made, so both go through the one material.
    atlas->spriteMaterial = circle;
    for (auto [name, x] : {std::pair{"stripes", 50.0f}, std::pair{"frame", 110.0f}}) {
        auto* icon = MakeSprite(panel->transform(), atlas, name, {x, 20, 0}, 50, 50, 2);
        icon->gameObject()->AddComponent<MakeIconCiecle>();
    }
    Frames(1);
    ExpectGolden(Picture(), "widgets", "stretched_frame");
}

TEST_F(WidgetsGoldenTest, CardsOnAWheel) {
    UIAtlas* atlas = MakeAtlas();
    panel->clipping = UIClipping::SoftClip;
    panel->baseClipRegion = {0, 0, 300, 170};
    panel->gameObject()->AddComponent<UIScrollView>()->movement = UIScrollMovement::Horizontal;
    auto* content = GameObject::Create("Cards");
    content->SetLayer(5);
    // The content stays inactive until cards, grid and roller are set up, so the widgets first run
    // in the scene with State, RoundRate and AnglesRate in place.
    content->SetActive(false);
    content->transform()->SetParent(panel->transform(), false);
    // Seven cards 50 apart span 300 from the first centre to the last, so a start at -150 puts the
    // fourth card in the middle of the 300 wide clip region.
    content->transform()->SetLocalPosition({-150, 0, 0});
    auto* grid = content->AddComponent<UIGrid>();
    grid->cellWidth = 50;
    for (int i = 0; i < 7; ++i) {
        auto* card = MakeSprite(content->transform(), atlas, "frame", {}, 44, 60, 1, UISpriteType::Sliced);
        auto* star = MakeSprite(card->transform(), atlas, i % 2 ? "star" : "dot", {}, 20, 20, 2);
        // Nearer the middle draws on top.
        card->gameObject()->AddComponent<ScrollViewRollerItem>()->init(
            [card, star](int depth) {
                // Doubling leaves a slot for the star between neighbouring cards: depth 3 gives 6
                // and 7, depth 4 gives 8 and 9, so a nearer card covers the farther card and its
                // star.
                card->depth = 2 * depth;
                star->depth = 2 * depth + 1;
            },
            nullptr, 20, 20);
    }
    grid->Reposition();
    auto* roller = content->AddComponent<ScrollViewRoller>();
    roller->State = ScrollViewRollerEnum::Up;
    roller->RoundRate = 170;
    roller->AnglesRate = 2;
    content->SetActive(true);
    Frames(3);
    ExpectGolden(Picture(), "widgets", "cards_on_a_wheel");
}

}  // namespace
}  // namespace quendra::test
