/*
 * Takes PNG bytes through decoding, encoding and atlas slicing and checks pixels, rects and
 * failures. Most images come from Png(), whose red first pixel shows where the top row is.
 * SpriteAtlas::FromJson() asks a callback for the page image, skips sprites it can't use and fails
 * as a whole when the page is missing. Unload() empties the atlas together with the sprites and
 * texture that callers still hold.
 */
#include <gtest/gtest.h>

#include "assets/content_fixture.h"
#include "engine/render/png_codec.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture2d.h"

namespace quendra::test {
namespace {

TEST(TextureTest, PngDecodesToSizeAndPixelsTopRowFirst) {
    auto tex = Texture2D::FromPng("t", Png(5, 3, 0x0000FF80u));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 5);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->rgba().size(), 5u * 3 * 4);
    EXPECT_EQ(tex->GetPixel(0, 0), Color(1, 0, 0, 1));
    // The corner opposite the red pixel, so it has the fill color: blue 0xFF and alpha 0x80, which
    // is 128 / 255.
    Color c = tex->GetPixel(4, 2);
    EXPECT_FLOAT_EQ(c.b, 1);
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(tex->GetPixel(5, 0), Color::clear()) << "outside reads clear";
}

TEST(TextureTest, EncodeRoundTripsPixels) {
    Texture2D tex("t", 2, 2);
    // Channels of 0 and 1 map to bytes 0 and 255 without rounding, so the comparison after the
    // round trip can be exact. Pixel (0, 0) is left unset and has to stay clear.
    tex.SetPixel(1, 1, Color(0, 1, 0, 1));
    auto png = tex.EncodeToPNG();
    ASSERT_TRUE(png);
    auto back = Texture2D::FromPng("b", *png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel(1, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(back->GetPixel(0, 0), Color::clear());
}

TEST(TextureTest, UnreadableImagesAreRefused) {
    std::string good = Png(2, 2);
    std::string truncated = good.substr(0, good.size() / 2);
    // In a PNG the width starts at byte 16, after 8 bytes of signature, 4 of chunk length and 4 of
    // chunk type.
    std::string hugeHeader = good;
    // Width 0x7FFFFFFF in the IHDR chunk: refused before any allocation.
    hugeHeader.replace(16, 4, std::string("\x7f\xff\xff\xff", 4));
    for (const std::string& bytes : {std::string(), std::string("not a png"), truncated, hugeHeader}) {
        std::string error;
        EXPECT_FALSE(Texture2D::FromPng("t", bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    Texture2D tex("t", 3, 3);
    EXPECT_FALSE(tex.LoadImage("junk"));
    EXPECT_EQ(tex.width(), 3) << "a failed load leaves the texture as it was";
}

TEST(SpriteAtlasTest, SpritesHaveTheirRectsUvsAndBounds) {
    const std::string png = Png(64, 32);
    auto j = nlohmann::json::parse(R"({"texture": "a.png", "pixelsPerUnit": 16, "sprites": [
        {"name": "btn", "x": 0, "y": 0, "width": 32, "height": 16, "border": [1, 2, 3, 4]},
        {"name": "icon", "x": 32, "y": 16, "width": 16, "height": 16, "pivot": [0, 0]}]})");
    auto atlas = SpriteAtlas::FromJson("common", j, [&](std::string_view f) -> std::optional<std::string> {
        return f == "a.png" ? std::optional<std::string>(png) : std::nullopt;
    });
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->texture()->width(), 64);
    auto btn = atlas->GetSprite("btn");
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn->rect(), (Rect{0, 0, 32, 16}));
    EXPECT_EQ(btn->border(), Vector4(1, 2, 3, 4));
    EXPECT_EQ(btn->texture(), atlas->texture());
    // Top-left pixel rects become bottom-up texture coordinates.
    EXPECT_EQ(btn->uvRect(), (Rect{0, 0.5f, 0.5f, 0.5f}));
    auto icon = atlas->GetSprite("icon");
    // v counts from the bottom: 1 - (16 + 16) / 32 = 0 for icon, and 1 - (0 + 16) / 32 = 0.5 for
    // btn above. The widths are 16 / 64 = 0.25 and 32 / 64 = 0.5.
    EXPECT_EQ(icon->uvRect(), (Rect{0.5f, 0, 0.25f, 0.5f}));
    Bounds b = icon->bounds();  // pivot at the bottom-left corner, 16 px per unit
    EXPECT_EQ(b.center, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(b.size, Vector3(1, 1, 0));
    EXPECT_FALSE(atlas->GetSprite("missing"));
}

TEST(SpriteAtlasTest, BadSpritesAreSkippedNotTrusted) {
    const std::string png = Png(16, 16);
    // "wide" ends at 10 + 8 = 18, past the 16 px page; "empty" has no width; the second "ok" fits
    // but repeats a name; the last has no name. One sprite remains.
    auto j = nlohmann::json::parse(R"({"texture": "a.png", "sprites": [
        {"name": "ok", "x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "wide", "x": 10, "y": 0, "width": 8, "height": 8},
        {"name": "empty", "x": 0, "y": 0, "width": 0, "height": 8},
        {"name": "ok", "x": 8, "y": 8, "width": 8, "height": 8},
        {"x": 0, "y": 0, "width": 1, "height": 1}]})");
    auto atlas = SpriteAtlas::FromJson("a", j, [&](std::string_view) { return std::optional<std::string>(png); });
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetSpriteNames(), std::vector<std::string>{"ok"});
    EXPECT_EQ(atlas->GetSprite("ok")->rect().x, 0) << "the first of two same-named sprites wins";
    // Problem() reports a reason for the same JSON that FromJson() loaded with fewer sprites.
    EXPECT_FALSE(SpriteAtlas::Problem(j, 16, 16) == std::nullopt) << "the packer refuses what the loader skips";
    std::string error;
    EXPECT_FALSE(SpriteAtlas::FromJson("a", j, [](std::string_view) { return std::optional<std::string>(); }, &error));
    EXPECT_NE(error.find("a.png"), std::string::npos);
}

TEST(SpriteAtlasTest, UnloadEmptiesAtlasSpritesAndTexture) {
    const std::string png = Png(8, 8);
    auto j = nlohmann::json::parse(R"({"texture": "a.png", "sprites": [{"name": "s", "x": 0, "y": 0, "width": 8, "height": 8}]})");
    auto atlas = SpriteAtlas::FromJson("a", j, [&](std::string_view) { return std::optional<std::string>(png); });
    // The sprite and the texture are held outside the atlas, so both objects outlive Unload() and
    // can be checked for being empty.
    auto sprite = atlas->GetSprite("s");
    auto tex = atlas->texture();
    atlas->Unload();
    EXPECT_TRUE(sprite->unloaded());
    EXPECT_FALSE(sprite->texture());
    EXPECT_EQ(tex->width(), 0);
    EXPECT_EQ(atlas->spriteCount(), 0);
}

}  // namespace
}  // namespace quendra::test
