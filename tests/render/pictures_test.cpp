// Shaders by name, image effects, render targets and read-back, and what drawing costs when no
// picture is asked for.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/jpeg_codec.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace quendra::test {
namespace {

class PicturesTest : public RenderTest {
protected:
    // A 100 × 60 UI texture of a red/green/blue striped texture drawn with `shader`.
    UITexture* Stripes(const char* shader, Vector3 pos = {}) {
        // Built once per test: the fixture object is new for each one and SetUp resets the texture
        // library, so the name has to be registered again.
        if (!stripes) {
            auto t = std::make_shared<Texture2D>("stripes", 3, 1);
            t->SetPixel(0, 0, {1, 0, 0, 1});
            t->SetPixel(1, 0, {0, 1, 0, 1});
            t->SetPixel(2, 0, {0, 0, 1, 1});
            t->filterMode = FilterMode::Point;
            TextureLibrary::Register("stripes", t);
            stripes = t;
        }
        // With no parent given the panel goes under rootTransform, so MakeInterface has to be
        // called before the first Stripes.
        if (!panel) panel = MakePanel("Panel", 0);
        // Three texels over 96 units make 32 units per stripe: red from -48 to -16, green to 16
        // and blue to 48 around the widget's centre. The offsets -40, -8 and 24 used by the tests
        // each fall inside one stripe.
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
    // Draws the same unknown shader a second time; a warning per frame would bring its count to 2.
    Picture();
    Stripes("Custom/Other", {0, 60, 0});
    Picture();
    EXPECT_EQ(log.Count("renderer: no shader \"Custom/Nope\"; drawing with the default shader"), 1u);
    EXPECT_EQ(log.Count("renderer: no shader \"Custom/Other\"; drawing with the default shader"), 1u);
    for (int dx : {-40, -8, 24}) {
        // For dx = -40 the two points are x = -120 and x = 40, screen pixels (40, 90) and (200,
        // 90), both in a red stripe.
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
    // The widget keeps its 96 × 60 size, so it covers x -48 to 48 and y 10 to 70. The grey samples
    // at y = 0 lie below it.
    Stripes("Unlit/Circle", {0, 40, 0})->mainTexture = "portrait";
    RgbaImage p = Picture();
    struct Case {
        float dx;
        float luma;
    };
    // The stripes are pure red, green and blue, so the luminance of each is just the weight of its
    // channel.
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
    // Three units in from the left edge and four from the top: inside the widget's rectangle,
    // outside the circle, and above the striped textures, which end at y = 30. The black
    // background has to show there.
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
    // The count covers pictures of the screen, so it stays 0 although the camera has filled its
    // target without a request.
    EXPECT_EQ(Graphics::framesDrawn(), 0) << "the screen is not drawn";
    auto [x, y] = At(-40, 0);
    EXPECT_TRUE(Near(target->GetPixel(x, y), {1, 0, 0, 1}));
    // ReadPixels takes its source from this static, so it is set before the read and cleared after
    // it; the read that follows must then fail.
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
    // JPEG is lossy, so the tolerance is 0.1 in place of the default 0.03.
    EXPECT_TRUE(Near(Pixel(*decoded, x, y), {1, 0, 0, 1}, 0.1f));
    EXPECT_FALSE(DecodeJpeg("not a jpeg"));

    cam->targetTexture = nullptr;
    EXPECT_TRUE(Near(Pixel(Picture(), x, y), {1, 0, 0, 1})) << "without its target the camera draws the screen";
}

// A world camera with 100 pixels per unit: a sprite renderer, and particles as soft spots that an
// additive shader adds to what is under them while the default one blends.
TEST_F(PicturesTest, SpritesAndParticlesOfTheWorld) {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->orthographicSize = 0.9f;
    cam->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    auto red = std::make_shared<Texture2D>("red", 20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) red->SetPixel(x, y, {1, 0, 0, 1});
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    // 20 pixels at 20 per unit make a sprite one unit wide, or 100 screen pixels. At x = -1 its
    // centre is at pixel 160 - 100 = 60.
    sr->sprite = std::make_shared<Sprite>("red", red, Rect{0, 0, 20, 20}, Vector2{0.5f, 0.5f}, Vector4{}, 20);
    sr->transform()->SetPosition({-1, 0, 0});
    struct Case {
        const char* shader;
        float x;
    };
    for (const Case& c : {Case{"Particles/Additive", 0.6f}, Case{"Particles/Alpha Blended", 1.2f}}) {
        auto* go = GameObject::Create(c.shader);
        go->transform()->SetPosition({c.x, 0, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startSpeed = 0;
        ps->startSize = 0.4f;
        ps->startColor = {0.5f, 0.5f, 1, 1};
        // With no speed the spots stay where they are emitted and pile up. Ten frames of 0.05
        // seconds at 20 a second give about 10 of them per system.
        ps->rateOverTime = 20;
        auto* pr = go->AddComponent<ParticleSystemRenderer>();
        pr->SetSharedMaterial(std::make_shared<Material>(c.shader, Shader::FindOrPlaceholder(c.shader)));
    }
    Frames(10, 0.05);
    const RgbaImage p = Picture();
    EXPECT_TRUE(Near(Pixel(p, 60, 90), {1, 0, 0, 1})) << "the sprite, one unit left of the centre";
    const Color added = Pixel(p, 220, 90), blended = Pixel(p, 280, 90), ground = Pixel(p, 250, 20);
    EXPECT_TRUE(Near(ground, {0.2f, 0.2f, 0.2f, 1}));
    EXPECT_GT(added.b, 0.9f) << "spots added up past their own colour";
    // Blending moves red from the ground's 0.2 towards 0.5 and cannot pass it, so a value over 0.6
    // shows that colours were added: one full spot already gives 0.2 + 0.5 = 0.7.
    EXPECT_GT(added.r, 0.6f);
    EXPECT_TRUE(Near(blended, {0.5f, 0.5f, 1, 1}, 0.08f)) << "blended spots cover to their colour";
}

class Invert : public ImageEffect {
    QUENDRA_COMPONENT(Invert)
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        RgbaImage img = source.image();
        // Works on a copy of the source and inverts three bytes out of each four, leaving alpha as
        // it was.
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
    // A pixel of the black background: the effect covers the whole picture, not just the widgets.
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
    // Pixel 3 has its centre at 3.5 / 8 of the width, which is 0.875 in source texels and so in
    // the black one; pixel 4 is at 1.125, in the white one.
    EXPECT_EQ(wide.GetPixel(3, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(wide.GetPixel(4, 0), Color(1, 1, 1, 1));
    source.filterMode = FilterMode::Bilinear;
    Graphics::Blit(source, wide);
    // Measured from the centre of the black texel, the sample lies 0.875 - 0.5 = 0.375 of the way
    // to the white one, so a filtered value is near 0.375.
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
