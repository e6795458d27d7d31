// Small scenes drawn off-screen and compared with checked-in pictures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "render_fixture.h"

namespace quendra::test {
namespace {

class GoldenTest : public RenderTest {};

TEST_F(GoldenTest, PanelWithSlicedSimpleAndTiledSprites) {
    MakeInterface();
    UIAtlas* atlas = MakeAtlas();
    Gradient("test/bg", 32, 18, {0.25f, 0.35f, 0.6f, 1}, {0.05f, 0.05f, 0.12f, 1});
    UIPanel* panel = MakePanel("Panel", 1);
    auto* bg = MakeWidget<UITexture>("Background", panel->transform(), {}, 320, 180, 0);
    bg->mainTexture = "test/bg";
    MakeSprite(panel->transform(), atlas, "frame", {-60, 10, 0}, 160, 100, 1, UISpriteType::Sliced);
    MakeSprite(panel->transform(), atlas, "frame", {80, 40, 0}, 24, 24, 1, UISpriteType::Sliced);
    MakeSprite(panel->transform(), atlas, "star", {-100, 20, 0}, 32, 32, 2);
    MakeSprite(panel->transform(), atlas, "dot", {-20, 20, 0}, 48, 48, 2);
    MakeSprite(panel->transform(), atlas, "stripes", {90, -40, 0}, 100, 40, 2, UISpriteType::Tiled);
    auto* fill = MakeSprite(panel->transform(), atlas, "stripes", {-60, -65, 0}, 160, 12, 2, UISpriteType::Filled);
    fill->fillAmount = 0.6f;
    ExpectGolden(Picture(), "render", "sliced_panel");
}

TEST_F(GoldenTest, LabelWithChineseTextAndColourMarkup) {
    MakeInterface({0.1f, 0.1f, 0.1f, 1});
    UIPanel* panel = MakePanel("Panel", 1);
    auto* title = MakeWidget<UILabel>("Title", panel->transform(), {0, 50, 0}, 300, 30, 1);
    title->text = "抵制不良游戏，拒绝盗版游戏。";
    title->fontSize = 20;
    title->alignment = UILabelAlignment::Center;
    title->overflowMethod = UILabelOverflow::ResizeFreely;
    auto* body = MakeWidget<UILabel>("Body", panel->transform(), {0, -20, 0}, 280, 90, 1);
    body->text = "正在检查更新 [ff4040]42%[-] Loading [40ff80]资源[-]，请稍候……";
    body->fontSize = 16;
    body->overflowMethod = UILabelOverflow::ClampContent;
    body->color = {1, 0.92f, 0.6f, 1};
    ExpectGolden(Picture(), "render", "chinese_label");
}

TEST_F(GoldenTest, ClippedPanelInsideAFadedPanel) {
    MakeInterface();
    UIAtlas* atlas = MakeAtlas();
    UIPanel* outer = MakePanel("Outer", 1);
    MakeSprite(outer->transform(), atlas, "frame", {0, 0, 0}, 300, 160, 0, UISpriteType::Sliced);
    UIPanel* clip = MakePanel("Clip", 2, outer->transform());
    clip->clipping = UIClipping::SoftClip;
    clip->baseClipRegion = {0, 0, 120, 80};
    clip->clipOffset = {20, 0};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            MakeSprite(clip->transform(), atlas, (i + j) % 2 ? "star" : "dot", {-90.0f + i * 36, -45.0f + j * 30, 0}, 28, 28,
                       1);
    UIPanel* faded = MakePanel("Faded", 3, outer->transform());
    faded->SetAlpha(0.5f);
    MakeSprite(faded->transform(), atlas, "dot", {120, 50, 0}, 40, 40, 0);
    ExpectGolden(Picture(), "render", "clipped_panel");
}

}  // namespace
}  // namespace quendra::test
