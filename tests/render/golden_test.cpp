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
    // The 32 × 18 texture is stretched ten times to fill the 320 × 180 screen, so its 8-pixel
    // cells come out 80 pixels wide. The widget below finds it by the name registered here.
    Gradient("test/bg", 32, 18, {0.25f, 0.35f, 0.6f, 1}, {0.05f, 0.05f, 0.12f, 1});
    UIPanel* panel = MakePanel("Panel", 1);
    auto* bg = MakeWidget<UITexture>("Background", panel->transform(), {}, 320, 180, 0);
    bg->mainTexture = "test/bg";
    MakeSprite(panel->transform(), atlas, "frame", {-60, 10, 0}, 160, 100, 1, UISpriteType::Sliced);
    // Even this small frame has a middle to stretch: borders of 8 on both sides take 16 of the 24
    // and leave 8 × 8, against 144 × 84 in the 160 × 100 frame above.
    MakeSprite(panel->transform(), atlas, "frame", {80, 40, 0}, 24, 24, 1, UISpriteType::Sliced);
    MakeSprite(panel->transform(), atlas, "star", {-100, 20, 0}, 32, 32, 2);
    MakeSprite(panel->transform(), atlas, "dot", {-20, 20, 0}, 48, 48, 2);
    // Neither side is a whole number of 16-pixel tiles (100 = 6 × 16 + 4, 40 = 2 × 16 + 8), so the
    // picture also covers tiles cut off at the edge.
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
    // Each colour tag is closed by [-], after which the text goes back to the label's own colour,
    // set below. Plain text before, between and after the tags makes a colour that runs on
    // visible.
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
    // Sprite centres run from -90 to 90 across (-90 + 5 × 36) and from -45 to 45 up (-45 + 3 ×
    // 30), so the outer ones reach beyond the 120 × 80 clip region.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            MakeSprite(clip->transform(), atlas, (i + j) % 2 ? "star" : "dot", {-90.0f + i * 36, -45.0f + j * 30, 0}, 28, 28,
                       1);
    UIPanel* faded = MakePanel("Faded", 3, outer->transform());
    faded->SetAlpha(0.5f);
    // The dot covers x 100 to 140 and y 30 to 70, inside the pale middle of the outer panel's 300
    // × 160 frame, so its half alpha shows as a blend with a plain colour.
    MakeSprite(faded->transform(), atlas, "dot", {120, 50, 0}, 40, 40, 0);
    ExpectGolden(Picture(), "render", "clipped_panel");
}

// A figure of four regions on one page: the left arm behind the body, the right arm in front of
// it tinted by its slot, the head tinted by its attachment; drawn by a world camera.
TEST_F(GoldenTest, SkeletonAttachmentsWithSlotColoursAndDrawOrder) {
    auto page = std::make_shared<Texture2D>("figure", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Color c{0.3f, 0.6f, 0.9f, 1};                           // body: left half
            if (x >= 32 && y < 24) c = {0.95f, 0.85f, 0.7f, 1};     // head: top right
            if (x >= 32 && y >= 24 && x < 40) c = {0.9f, 0.9f, 0.9f, 1};  // arm strip
            // Darker lines on each sixteenth column and row of the body half show how its region
            // is stretched.
            if ((x % 16 == 0 || y % 16 == 0) && x < 32) c = {0.2f, 0.4f, 0.7f, 1};
            page->SetPixel(x, y, c);
        }
    auto material = std::make_shared<Material>("figure_Material", Shader::FindOrPlaceholder("Spine/Skeleton"));
    material->SetMainTexture(page);
    // The uv bounds match the areas painted above: 0.375 × 64 = 24 rows for the head and 0.625 ×
    // 64 = 40 for the right edge of the arm strip. Slots are listed from back to front. Lengths
    // are in hundredths of a unit: the head's top is at 60 + 70 + 20 + 25 = 175, which is 1.75
    // units before the figure's own scale.
    const char* json = R"({
      "scale": 0.01, "pages": ["figure"],
      "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 60},
                {"name": "head", "parent": "body", "y": 70},
                {"name": "arm_l", "parent": "body", "x": -45, "y": 30, "rotation": -25},
                {"name": "arm_r", "parent": "body", "x": 45, "y": 30, "rotation": 25}],
      "slots": [{"name": "arm_l", "bone": "arm_l", "attachment": "arm"},
                {"name": "body", "bone": "body", "attachment": "body"},
                {"name": "head", "bone": "head", "attachment": "head"},
                {"name": "arm_r", "bone": "arm_r", "attachment": "arm", "color": "FF8080FF"}],
      "attachments": {
        "body": {"body": {"width": 80, "height": 110, "uv": [0, 0, 0.5, 1]}},
        "head": {"head": {"y": 20, "width": 60, "height": 50, "uv": [0.5, 0, 1, 0.375], "color": [1, 1, 0.8, 1]}},
        "arm_l": {"arm": {"y": -25, "width": 18, "height": 70, "uv": [0.5, 0.375, 0.625, 1]}},
        "arm_r": {"arm": {"y": -25, "width": 18, "height": 70, "uv": [0.5, 0.375, 0.625, 1]}}},
      "animations": {"idle": {"duration": 1, "bones": {}}}
    })";
    auto data = SkeletonDataAsset::FromJson("figure_SkeletonData", nlohmann::json::parse(json));
    ASSERT_TRUE(data);
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->orthographicSize = 0.9f;  // 100 pixels per unit on a 180-pixel screen
    cam->backgroundColor = {0.12f, 0.14f, 0.1f, 1};
    SkeletonAnimation* figure = SkeletonAnimation::NewSkeletonAnimationGameObject(data);
    ASSERT_TRUE(figure);
    figure->meshRenderer()->SetSharedMaterial(material);
    figure->transform()->SetPosition({-0.7f, -0.85f, 0});
    figure->transform()->SetLocalScale({0.75f, 0.75f, 1});
    SkeletonAnimation* mirrored = SkeletonAnimation::NewSkeletonAnimationGameObject(data);
    mirrored->meshRenderer()->SetSharedMaterial(material);
    mirrored->transform()->SetPosition({0.75f, -0.6f, 0});
    // The negative x scale mirrors the figure and reverses the winding of its triangles, and the
    // turn below takes its edges off the pixel axes. Both figures share one data asset and one
    // material, so they differ by their transforms alone.
    mirrored->transform()->SetLocalScale({-0.6f, 0.6f, 1});
    mirrored->transform()->SetLocalEulerAngles({0, 0, 15});
    ExpectGolden(Picture(), "render", "skeleton");
}

}  // namespace
}  // namespace quendra::test
