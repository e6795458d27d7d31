// Shaders by name, image effects, render targets and read-back, and what drawing costs when no
// picture is asked for.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/jpeg_codec.h"
#include "engine/render/material.h"
#include "render_fixture.h"

namespace quendra::test {
namespace {

class PicturesTest : public RenderTest {
protected:
    // A 100 × 60 UI texture of a red/green/blue striped texture drawn with `shader`.
    UITexture* Stripes(const char* shader, Vector3 pos = {}) {
        if (!stripes) {
            auto t = std::make_shared<Texture2D>("stripes", 3, 1);
            t->SetPixel(0, 0, {1, 0, 0, 1});
            t->SetPixel(1, 0, {0, 1, 0, 1});
            t->SetPixel(2, 0, {0, 0, 1, 1});
            t->filterMode = FilterMode::Point;
            TextureLibrary::Register("stripes", t);
            stripes = t;
        }
        if (!panel) panel = MakePanel("Panel", 0);
        auto* w = MakeWidget<UITexture>("Stripes", panel->transform(), pos, 96, 60, 0);
        w->mainTexture = "stripes";
        w->shader = shader;
        return w;
    }
    UIPanel* panel = nullptr;
    std::shared_ptr<Texture2D> stripes;
};

TEST_F(PicturesTest, UnknownShadersDrawAsTheDefaultWithOneWarningPerName) {
    MakeInterface();
    Stripes("Unlit/Transparent Colored", {-80, 0, 0});
    Stripes("Custom/Nope", {80, 0, 0});
    LogCapture log;
    RgbaImage p = Picture();
    Picture();
    Stripes("Custom/Other", {0, 60, 0});
    Picture();
    EXPECT_EQ(log.Count("renderer: no shader \"Custom/Nope\"; drawing with the default shader"), 1u);
    EXPECT_EQ(log.Count("renderer: no shader \"Custom/Other\"; drawing with the default shader"), 1u);
    for (int dx : {-40, -8, 24}) {
        auto [x, y] = At(-80.0f + dx, 0);
        auto [x2, y2] = At(80.0f + dx, 0);
        EXPECT_EQ(Pixel(p, x, y), Pixel(p, x2, y2)) << dx;
    }
}

TEST_F(PicturesTest, GreyShadersKeepLuminanceAndTheCircleCutsTheCorners) {
    MakeInterface({0, 0, 0, 1});
    Stripes("Unlit/GrayShader", {-80, 0, 0});
    Stripes("Unlit/Transparent Colored grey", {80, 0, 0});
    auto round = std::make_shared<Texture2D>("portrait", 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) round->SetPixel(x, y, {0, 1, 0, 1});
    TextureLibrary::Register("portrait", round);
    Stripes("Unlit/Circle", {0, 40, 0})->mainTexture = "portrait";
    RgbaImage p = Picture();
    struct Case {
        float dx;
        float luma;
    };
    for (const Case& c : {Case{-40, 0.299f}, Case{-8, 0.587f}, Case{24, 0.114f}}) {
        for (float cx : {-80.0f, 80.0f}) {
            auto [x, y] = At(cx + c.dx, 0);
            const Color got = Pixel(p, x, y);
            EXPECT_NEAR(got.r, c.luma, 0.01f) << cx << " " << c.dx;
            EXPECT_EQ(got.r, got.g);
            EXPECT_EQ(got.g, got.b);
        }
    }
    auto [cx, cy] = At(0, 40);
    EXPECT_TRUE(Near(Pixel(p, cx, cy), {0, 1, 0, 1})) << "the middle of the circle shows";
    auto [kx, ky] = At(-45, 66);
    EXPECT_TRUE(Near(Pixel(p, kx, ky), {0, 0, 0, 1})) << "its corner does not";
}

TEST_F(PicturesTest, NothingIsDrawnUnlessAPictureIsAsked) {
    MakeInterface();
    Stripes("Unlit/Transparent Colored");
    Frames(5);
    EXPECT_EQ(Graphics::framesDrawn(), 0);
    Picture();
    EXPECT_EQ(Graphics::framesDrawn(), 1);
    Frames(5);
    EXPECT_EQ(Graphics::framesDrawn(), 1) << "a request is for one frame";
}

TEST_F(PicturesTest, ACameraWithATargetDrawsIntoItEveryFrameAndReadsBack) {
    Camera* cam = MakeInterface({0, 0, 0, 1});
    Stripes("Unlit/Transparent Colored");
    auto target = std::make_shared<RenderTexture>(kWidth, kHeight, 0);
    cam->targetTexture = target;
    Frames(1);
    EXPECT_EQ(Graphics::framesDrawn(), 0) << "the screen is not drawn";
    auto [x, y] = At(-40, 0);
    EXPECT_TRUE(Near(target->GetPixel(x, y), {1, 0, 0, 1}));
    RenderTexture::active = target;
    Texture2D shot("shot", kWidth, kHeight);
    shot.format = TextureFormat::RGB24;
    ASSERT_TRUE(shot.ReadPixels({0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}, 0, 0));
    RenderTexture::active = nullptr;
    EXPECT_FALSE(shot.ReadPixels({0, 0, 4, 4}, 0, 0)) << "nothing is active";
    auto jpg = shot.EncodeToJPG();
    ASSERT_TRUE(jpg);
    auto decoded = DecodeJpeg(*jpg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, kWidth);
    EXPECT_EQ(decoded->height, kHeight);
    EXPECT_TRUE(Near(Pixel(*decoded, x, y), {1, 0, 0, 1}, 0.1f));
    EXPECT_FALSE(DecodeJpeg("not a jpeg"));

    cam->targetTexture = nullptr;
    EXPECT_TRUE(Near(Pixel(Picture(), x, y), {1, 0, 0, 1})) << "without its target the camera draws the screen";
}

class Invert : public ImageEffect {
    QUENDRA_COMPONENT(Invert)
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        RgbaImage img = source.image();
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            for (int k = 0; k < 3; ++k) img.rgba[i + k] = static_cast<uint8_t>(255 - img.rgba[i + k]);
        (void)destination.SetImage(img);
    }
};

TEST_F(PicturesTest, ImageEffectsTurnTheCamerasPictureIntoWhatIsShown) {
    Camera* cam = MakeInterface({0, 0, 0, 1});
    Stripes("Unlit/Transparent Colored");
    cam->gameObject()->AddComponent<Invert>();
    RgbaImage p = Picture();
    auto [x, y] = At(-40, 0);
    EXPECT_TRUE(Near(Pixel(p, x, y), {0, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(p, 2, 2), {1, 1, 1, 1}));
    EXPECT_EQ(RenderTexture::temporaryCount(), 0) << "every temporary went back";
}

TEST_F(PicturesTest, BlitScalesByTheSourceFilterOrRunsAShaderPass) {
    Texture2D source("two", 2, 1);
    source.SetPixel(0, 0, {0, 0, 0, 1});
    source.SetPixel(1, 0, {1, 1, 1, 1});
    RenderTexture wide(8, 1);
    source.filterMode = FilterMode::Point;
    Graphics::Blit(source, wide);
    EXPECT_EQ(wide.GetPixel(3, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(wide.GetPixel(4, 0), Color(1, 1, 1, 1));
    source.filterMode = FilterMode::Bilinear;
    Graphics::Blit(source, wide);
    EXPECT_GT(wide.GetPixel(3, 0).r, 0.2f);
    EXPECT_LT(wide.GetPixel(3, 0).r, 0.8f);

    Material blur("blur", Shader::FindOrPlaceholder("SelfShaders/CameraBlur"));
    blur.SetFloat("_DownSampleValue", 1);
    RenderTexture small(1, 1);
    Graphics::Blit(source, small, &blur, 0);
    EXPECT_NEAR(small.GetPixel(0, 0).r, 0.5f, 0.05f) << "the downsample pass averages";
}

}  // namespace
}  // namespace quendra::test
