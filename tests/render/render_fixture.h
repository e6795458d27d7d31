// A fresh world on a small screen with an interface root where one UI unit is one pixel, an atlas
// of drawn sprites, and pictures taken the way the player takes them.
#pragma once

#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/render/camera.h"
#include "engine/render/cpu_shader.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_texture.h"
#include "support/engine_fixture.h"
#include "support/golden.h"

namespace quendra::test {

// Colours of the test atlas.
inline constexpr Color kFrameEdge{0.10f, 0.20f, 0.55f, 1};
inline constexpr Color kFrameFill{0.85f, 0.90f, 1.00f, 1};
inline constexpr Color kStar{1.00f, 0.80f, 0.10f, 1};
inline constexpr Color kDot{0.90f, 0.15f, 0.20f, 1};

// Root space has its origin at the middle of the 320 × 180 screen with y up, while pictures have
// theirs at the top left with y down; At turns one into the other. MakeInterface has to run before
// a panel is made without a parent.
class RenderTest : public EngineTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(kWidth, kHeight);
        Input::Reset();
        UICamera::ResetState();
        UIRoot::ResetShared();
        RegisterUIComponents();
        ResetRendering();
    }
    void TearDown() override {
        EngineTest::TearDown();
        ResetRendering();
        UICamera::ResetState();
        UIRoot::ResetShared();
        Screen::SetResolution(1920, 1080);
    }
    // Runs before and after each test, since this state is static and outlives the fixture: a
    // shader warning already given, or a render target left active by a test that stopped early,
    // would otherwise carry over into the next.
    static void ResetRendering() {
        Graphics::Reset();
        TextureLibrary::Reset();
        CpuShaders::ForgetWarnings();
        RenderTexture::ResetTemporaries();
        RenderTexture::active = nullptr;
        SortingLayer::Reset();
    }

    // A root with one unit per pixel and its camera on the UI layer, clearing to `background`.
    Camera* MakeInterface(Color background = {0.18f, 0.18f, 0.22f, 1}) {
        auto* root = GameObject::Create("UI Root");
        root->SetLayer(5);
        auto* r = root->AddComponent<UIRoot>();
        r->scalingStyle = UIScaling::Flexible;
        // Flexible scaling follows the real screen height unless that is below the minimum; 1 is
        // far under 180, so nothing is scaled.
        r->minimumHeight = 1;
        auto* cam = GameObject::Create("Camera");
        cam->SetLayer(5);
        cam->SetTag("GuiCamera");
        cam->transform()->SetParent(root->transform(), false);
        cam->AddComponent<UICamera>();
        auto* c = cam->AddComponent<Camera>();
        // Bit 5 matches the layer 5 given to panels and widgets here; an object on another layer
        // is not drawn by this camera.
        c->cullingMask = 1 << 5;
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        rootTransform = root->transform();
        return c;
    }
    UIPanel* MakePanel(const char* name, int depth, Transform* parent = nullptr, int layer = 5) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetParent(parent ? parent : rootTransform, false);
        auto* p = go->AddComponent<UIPanel>();
        p->depth = depth;
        return p;
    }
    // `W` needs width, height and depth members. The position is local to `parent`, and the layer
    // is 5 whatever the parent's is.
    template <class W>
    W* MakeWidget(const char* name, Transform* parent, Vector3 pos, int w, int h, int depth = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(5);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(pos);
        auto* widget = go->AddComponent<W>();
        widget->width = w;
        widget->height = h;
        widget->depth = depth;
        return widget;
    }

    // A 64 × 64 atlas: "frame" (32 × 32, border 8: an edge round a pale fill), "star", "dot" and
    // "stripes" (16 × 16 each), registered as the texture "test/atlas" and drawn unfiltered.
    UIAtlas* MakeAtlas(const char* name = "TestAtlas") {
        auto tex = std::make_shared<Texture2D>("test/atlas", 64, 64);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool edge = x < 3 || y < 3 || x >= 29 || y >= 29;
                // Matches the sprite's border of 8: the corners are 8 × 8 blocks of their own
                // colour under the 3-pixel edge, so a slice that stretches a corner can be seen.
                const bool corner = (x < 8 || x >= 24) && (y < 8 || y >= 24);
                tex->SetPixel(x, y, edge ? kFrameEdge : corner ? Color{0.55f, 0.65f, 0.95f, 1} : kFrameFill);
            }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Distances from the cell's centre at 7.5, summed over both axes, make a diamond:
                // (0, 7) gives 7.5 + 0.5 = 8 and is in, (0, 6) gives 9 and is left unset.
                if (std::abs(x - 7.5f) + std::abs(y - 7.5f) <= 8) tex->SetPixel(32 + x, y, kStar);
                const float dx = x - 7.5f, dy = y - 7.5f;
                // Column 0 has dx * dx = 56.25, just over the limit, so the dot stays one pixel
                // clear of its cell's edge.
                if (dx * dx + dy * dy <= 56) tex->SetPixel(48 + x, y, kDot);
                // Stripes are 4 pixels wide and repeat after 8, so one 16-pixel tile joins the
                // next without a break.
                tex->SetPixel(32 + x, 16 + y, (x / 4) % 2 ? Color{0.2f, 0.7f, 0.3f, 1} : Color{0.95f, 0.95f, 0.95f, 1});
            }
        tex->filterMode = FilterMode::Point;  // crisp sprite edges: the test atlas has no padding
        TextureLibrary::Register("test/atlas", tex);
        auto* a = GameObject::Create(name)->AddComponent<UIAtlas>();
        a->atlasName = name;
        a->textureName = "test/atlas";
        // The rectangles have to match where the loops above paint. The last four numbers of
        // "frame" are its borders; the other sprites have none.
        a->sprites = {{"frame", 0, 0, 32, 32, 8, 8, 8, 8},
                      {"star", 32, 0, 16, 16},
                      {"dot", 48, 0, 16, 16},
                      {"stripes", 32, 16, 16, 16}};
        return a;
    }
    UISprite* MakeSprite(Transform* parent, UIAtlas* atlas, const char* sprite, Vector3 pos, int w, int h, int depth,
                         UISpriteType type = UISpriteType::Simple) {
        auto* s = MakeWidget<UISprite>(sprite, parent, pos, w, h, depth);
        s->atlas = atlas;
        s->spriteName = sprite;
        s->type = type;
        return s;
    }
    // A vertical gradient from `top` to `bottom`, registered under `name`.
    static std::shared_ptr<Texture2D> Gradient(const char* name, int w, int h, Color top, Color bottom) {
        auto tex = std::make_shared<Texture2D>(name, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The max keeps a one-row texture from dividing by zero. With 18 rows the last one
                // is at 17 / 17 = 1 and gets exactly `bottom`.
                Color c = Color::Lerp(top, bottom, static_cast<float>(y) / std::max(1, h - 1));
                if ((x / 8 + y / 8) % 2) c = {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, 1};
                tex->SetPixel(x, y, c);
            }
        TextureLibrary::Register(name, tex);
        return tex;
    }

    // The next frame's picture, as `--screenshot` takes it.
    RgbaImage Picture(double dt = 1.0 / 60) {
        RgbaImage out;
        Graphics::RequestFrame([&](const RgbaImage& p) { out = p; });
        Frames(1, dt);
        return out;
    }
    // Nothing checks the range, so the point must lie inside the picture. Pixel (2, 1) of a
    // 320-wide one starts at byte (320 + 2) × 4 = 1288.
    static Color Pixel(const RgbaImage& img, int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    // Alpha is not compared. The default tolerance allows about 7 steps of 255 per channel.
    static bool Near(Color a, Color b, float tolerance = 0.03f) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // Screen pixel (y down) of a root-space point.
    static std::pair<int, int> At(float x, float y) {
        return {static_cast<int>(x + kWidth / 2.0f), static_cast<int>(kHeight / 2.0f - y)};
    }

    Transform* rootTransform = nullptr;
};

}  // namespace quendra::test
