// Edge anchors, the background that grows with its labels, the stretched frame, label font
// refresh and circular icons that keep their own rectangles.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture2d.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_table.h"
#include "support/engine_fixture.h"
#include "widgets/widget_fixture.h"
#include "ui/exports.h"
#include "ui/layout_adaptation.h"

namespace quendra::test {
namespace {

using P = UIBindWidth::PostionEnum;

// Builds small object trees in code, lets the layout components work on them and reads back the
// positions, sizes and material values they leave. A test first sets the shared inputs, such as
// the static visible size in UIRoot or the font table, then attaches the component and triggers it
// by activation, by a direct call or by running frames. Where no frame runs before the
// expectations, the result must be there as soon as the trigger returns. Static state outlives a
// test's objects, which is why the fixture has its own teardown step.
class LayoutAdaptationTest : public WidgetTest {
protected:
    // The font table is static, so an entry added by one test would still redirect fonts in the
    // next.
    void TearDown() override {
        UILabel::fontTable.clear();
        WidgetTest::TearDown();
    }
    static GameObject* Child(const char* name, Transform* parent) {
        auto* go = GameObject::Create(name);
        // With false the child keeps its local transform, so a new child sits at its parent's
        // origin wherever the parent is.
        go->transform()->SetParent(parent, false);
        return go;
    }
    // The object stays inactive until Bind is set, so the anchor wakes with its final binding
    // instead of a default one. The visible size in UIRoot must be set before the call, since
    // activation already places the anchor.
    static UIBindWidth* Anchor(P bind) {
        auto* go = GameObject::Create("Anchor");
        go->SetActive(false);
        go->AddComponent<UIBindWidth>()->Bind = bind;
        go->SetActive(true);
        return go->GetComponent<UIBindWidth>();
    }
};

// The origin is the middle of the visible area and y points up, so 1280 × 640 puts the edges at x
// = ±640 and y = ±320. No frame runs here: both the transform and the position field must be right
// on activation.
TEST_F(LayoutAdaptationTest, AnchorsSitAtTheEdgesOfTheVisibleArea) {
    UIRoot::visibleWidth = 1280;
    UIRoot::visibleHeight = 640;
    const struct {
        P bind;
        Vector3 at;
    } cases[] = {
        {P::Center, {0, 0, 0}},        {P::LeftOn, {-640, 320, 0}},  {P::MidOn, {0, 320, 0}},
        {P::RightOn, {640, 320, 0}},   {P::LeftMid, {-640, 0, 0}},   {P::RightMid, {640, 0, 0}},
        {P::LeftDown, {-640, -320, 0}}, {P::MidDown, {0, -320, 0}},  {P::RightDown, {640, -320, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bind));
        UIBindWidth* a = Anchor(c.bind);
        EXPECT_EQ(a->transform()->localPosition(), c.at);
        EXPECT_EQ(a->position, c.at);
    }
    // The anchors publish the visible size they used in static fields of their own.
    EXPECT_EQ(UIBindWidth::width, 1280);
    EXPECT_EQ(UIBindWidth::height, 640);
}

// Other means the anchor follows its position field instead of an edge. The switch alone must not
// move it, so two frames pass with the old place kept; a write to position then takes effect on
// the next frame. Choosing an edge again overrides the written position: RightDown gives 1280 / 2
// = 640 and −640 / 2 = −320.
TEST_F(LayoutAdaptationTest, SwitchingToOtherKeepsTheAnchorUntilThePositionChanges) {
    UIRoot::visibleWidth = 1280;
    UIRoot::visibleHeight = 640;
    UIBindWidth* a = Anchor(P::LeftOn);
    a->Bind = P::Other;
    Frames(2);
    EXPECT_EQ(a->transform()->localPosition(), (Vector3{-640, 320, 0}));
    a->position = {10, 20, 3};
    Frames(1);
    EXPECT_EQ(a->transform()->localPosition(), (Vector3{10, 20, 3}));
    a->Bind = P::RightDown;
    Frames(1);
    EXPECT_EQ(a->transform()->localPosition(), (Vector3{640, -320, 0}));
}

TEST_F(LayoutAdaptationTest, AdaptiveUIAddsTheMissingAnchorsOnAPanelOnly) {
    UIRoot::visibleWidth = 1280;
    UIRoot::visibleHeight = 640;
    // Without a UIPanel on the same object the call creates no children.
    auto* bare = GameObject::Create("Bare");
    bare->AddComponent<UIAdptive>()->AdaptiveUI();
    EXPECT_EQ(bare->transform()->childCount(), 0);

    auto* root = GameObject::Create("Panel");
    root->AddComponent<UIPanel>();
    Child("MidOn", root->transform());  // already there: left alone
    root->AddComponent<UIAdptive>()->AdaptiveUI();
    // One child for each of the nine edge and centre bindings: the existing MidOn counts by its
    // name, so eight are added. It stays first and gets no UIBindWidth, which shows that it was
    // not replaced or completed.
    ASSERT_EQ(root->transform()->childCount(), 9);
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->GetComponent<UIBindWidth>(), nullptr);
    Transform* rightDown = root->transform()->Find("RightDown");
    ASSERT_NE(rightDown, nullptr);
    EXPECT_EQ(rightDown->gameObject()->GetComponent<UIBindWidth>()->Bind, P::RightDown);
    EXPECT_EQ(rightDown->localPosition(), (Vector3{640, -320, 0}));
}

// The expected height is the sum of the label heights, plus the vertical padding once more than
// there are labels, plus 20. Three labels give 90 + 4 × 5 + 20 = 130, and no label still gives 5 +
// 20 = 25. The padding is cut to a whole number before it is multiplied: 2.9 becomes 2, so one
// label adds 2 × 2 = 4, where cutting the product 5.8 would add 5.
TEST_F(LayoutAdaptationTest, BackgroundGrowsWithItsLabels) {
    const struct {
        const char* name;
        std::vector<int> heights;
        float paddingY;
        int expected;
    } cases[] = {
        {"three labels", {20, 30, 40}, 5, 130},
        {"no label", {}, 5, 25},
        {"fractional padding is cut", {10}, 2.9f, 10 + 4 + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = GameObject::Create("Box");
        box->AddComponent<UITable>()->padding = {0, c.paddingY};
        for (int h : c.heights) {
            auto* l = Child("Label", box->transform())->AddComponent<UILabel>();
            l->height = h;
            l->text = "x";
        }
        auto* bg = GameObject::Create("Bg");
        bg->AddComponent<UISprite>();
        auto* a = box->AddComponent<SelfAdaptionHeight>();
        // Bg has to be assigned before Init, and Init comes before the height is calculated. The
        // background is a separate object, outside the box whose labels are measured.
        a->Bg = bg;
        a->Init();
        a->CalculateHeight();
        EXPECT_EQ(bg->GetComponent<UISprite>()->height, c.expected);
    }
}

// Two rows of 40 plus lenFix 12 give 92. The description case expects 40 more, although its label
// is 30 high. Inactive rows stay children of the frame but add nothing.
TEST_F(LayoutAdaptationTest, StretchedFrameFollowsItsRows) {
    const struct {
        const char* name;
        int rows;
        int descHeight;  // 0: no "DescRoot"
        int inactiveRows;
        int expected;
    } cases[] = {
        {"two plain rows", 2, 0, 0, 92},
        {"a description as well", 2, 30, 0, 132},
        {"inactive rows do not count", 2, 0, 3, 92},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frame = GameObject::Create("Frame");
        frame->AddComponent<UIGrid>()->cellHeight = 40;
        for (int i = 0; i < c.rows; ++i) Child("Row", frame->transform());
        for (int i = 0; i < c.inactiveRows; ++i) Child("Off", frame->transform())->SetActive(false);
        if (c.descHeight) {
            auto* desc = Child("DescRoot", frame->transform());
            Child("Label", desc->transform())->AddComponent<UILabel>()->height = c.descHeight;
        }
        auto* parts = GameObject::Create("Parts");
        auto* up = Child("Up", parts->transform())->AddComponent<UISprite>();
        auto* mid = Child("Mid", parts->transform())->AddComponent<UISprite>();
        mid->transform()->SetLocalPosition({0, -30, 0});
        auto* down = Child("Down", parts->transform());
        down->transform()->SetLocalPosition({7, 0, 2});
        // The parts and fixes are filled in before init, which does the whole layout in one call.
        auto* s = frame->AddComponent<SpriteStreth>();
        s->UpSprite = up->transform();
        s->MidSprite = mid->transform();
        s->DownSprite = down->transform();
        s->StrenthUp = true;
        s->TopFix = 6;
        s->lenFix = 12;
        s->init();
        EXPECT_EQ(mid->height, c.expected);
        // The upper sprite is TopFix taller than the middle one, 98 for a height of 92.
        EXPECT_EQ(up->height, c.expected + 6);
        // The lower part moves to the bottom of the middle one: −30 − 92 = −122 for two rows. Its
        // own x of 7 and z of 2 must survive, so just y is rewritten.
        EXPECT_EQ(down->transform()->localPosition(), (Vector3{7, -30.0f - c.expected, 2}));
    }
}

// Adding the component collects the labels below it and resolves their fonts at once, with no
// frame in between. The label with a bitmap font is collected too but has no dynamic font to
// resolve, so its count stays 0.
TEST_F(LayoutAdaptationTest, LabelRefreshResolvesDynamicFontsIncludingInactiveOnes) {
    UILabel::fontTable["Arial"] = "NotoSans";
    auto* root = GameObject::Create("Root");
    auto* shown = Child("Shown", root->transform())->AddComponent<UILabel>();
    auto* hiddenObj = Child("Hidden", root->transform());
    auto* hidden = hiddenObj->AddComponent<UILabel>();
    hiddenObj->SetActive(false);
    auto* bitmap = Child("Bitmap", root->transform())->AddComponent<UILabel>();
    bitmap->bitmapFont = GameObject::Create("Font")->AddComponent<UIFont>();

    auto* r = root->AddComponent<ReSetUILabel>();
    EXPECT_EQ(r->labels.size(), 3u);
    EXPECT_EQ(shown->fontResolutions(), 1);
    EXPECT_EQ(hidden->fontResolutions(), 1);
    EXPECT_EQ(bitmap->fontResolutions(), 0);
    EXPECT_EQ(shown->realFont(), "NotoSans");
    // A repeated call resolves again even though the font was found before, also for the inactive
    // label.
    r->SetUILabel();
    EXPECT_EQ(hidden->fontResolutions(), 2);
}

// The values are the sprite's rectangle as fractions of the 256 × 128 texture. For "b" the width
// is 32 / 256 = 0.125, the height 64 / 128 = 0.5 and the x offset 128 / 256 = 0.5. The y offset is
// taken at the far edge of the rectangle, (64 + 64) / 128 = 1, which is why "a", starting at y =
// 0, has 32 / 128 = 0.25.
TEST_F(LayoutAdaptationTest, CircularIconsEachKeepTheirOwnRectangle) {
    auto* atlasObj = GameObject::Create("Atlas");
    auto* atlas = atlasObj->AddComponent<UIAtlas>();
    atlas->sprites = {{"a", 0, 0, 64, 32}, {"b", 128, 64, 32, 64}};
    auto shared = std::make_shared<Material>("Icons", Shader::FindOrPlaceholder("Unlit/Circle"));
    shared->SetMainTexture(std::make_shared<Texture2D>("page", 256, 128));
    atlas->spriteMaterial = shared;
    auto icon = [&](const char* name) {
        auto* go = GameObject::Create(name);
        // Atlas and sprite name are set while the object is inactive, so the icon component wakes
        // with a sprite it can look up.
        go->SetActive(false);
        auto* s = go->AddComponent<UISprite>();
        s->atlas = atlas;
        s->spriteName = name;
        go->AddComponent<MakeIconCiecle>();
        go->SetActive(true);
        return go;
    };
    GameObject* a = icon("a");
    GameObject* b = icon("b");
    Frames(1);
    const struct {
        GameObject* go;
        float wr, hr, x, y;
    } cases[] = {{a, 0.25f, 0.25f, 0, 0.25f}, {b, 0.125f, 0.5f, 0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go->name());
        auto* m = c.go->GetComponent<MakeIconCiecle>();
        EXPECT_FLOAT_EQ(m->wr, c.wr);
        EXPECT_FLOAT_EQ(m->hr, c.hr);
        EXPECT_FLOAT_EQ(m->offX, c.x);
        EXPECT_FLOAT_EQ(m->offY, c.y);
        auto mat = c.go->GetComponent<UISprite>()->material;
        ASSERT_NE(mat, nullptr);
        EXPECT_FLOAT_EQ(mat->GetFloat("_WidthRate"), c.wr);
        EXPECT_FLOAT_EQ(mat->GetFloat("_HeightRate"), c.hr);
        EXPECT_FLOAT_EQ(mat->GetFloat("_XOffset"), c.x);
        EXPECT_FLOAT_EQ(mat->GetFloat("_YOffset"), c.y);
    }
    // Both icons use one atlas material. Were the rectangle written there, the second icon would
    // overwrite the first, so each sprite needs a material of its own, as the differing keys
    // confirm.
    EXPECT_FALSE(shared->HasProperty("_WidthRate")) << "the atlas's shared material stays as it was";
    EXPECT_NE(a->GetComponent<UISprite>()->materialKey(), b->GetComponent<UISprite>()->materialKey());
}

}  // namespace
}  // namespace quendra::test
