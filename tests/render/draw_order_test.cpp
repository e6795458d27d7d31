// What ends on top: camera depth and culling, panel sorting order and depth, widget depth, render
// queues shared with renderers, sorting layers, alpha and what is not drawn at all.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "render_fixture.h"

namespace quendra::test {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.18f, 0.18f, 0.22f, 1};

// Stacks plain coloured squares at the centre of the picture, so the colour of a single pixel
// tells which one was drawn last.
class DrawOrderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // White multiplied by a tint is the tint, so one texture serves all squares and the
        // expected pixels are the plain colours.
        auto white = std::make_shared<Texture2D>("white", 4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) white->SetPixel(x, y, Color::white());
        // Widgets find the texture by this name, while meshes take the pointer kept below.
        TextureLibrary::Register("white", white);
        whiteTexture = white;
    }
    // A 60 × 60 square of a colour at the root's centre.
    UITexture* Square(UIPanel* panel, Color c, int depth = 0, Vector3 pos = {}) {
        auto* t = MakeWidget<UITexture>("Square", panel->transform(), pos, 60, 60, depth);
        t->mainTexture = "white";
        t->color = c;
        return t;
    }
    // A 40 × 40 mesh square at the centre drawn in `queue`.
    MeshRenderer* MeshSquare(Color c, int queue, int layer = 5) {
        auto* go = GameObject::Create("Mesh");
        go->SetLayer(layer);
        // False keeps the local position and scale, so the mesh is measured in the root's units
        // like the widgets.
        go->transform()->SetParent(rootTransform, false);
        auto* mr = go->AddComponent<MeshRenderer>();
        Mesh mesh;
        // Corners at -20 and 20 make the 40 units. It is smaller than a widget square, which
        // therefore shows around it.
        mesh.vertices = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
        mesh.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh.colors.assign(4, c);
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        mesh.submeshes.push_back({0, {0, 1, 2, 0, 2, 3}});
        mr->SetMesh(mesh);
        // Each square gets a material of its own, so setting one queue leaves the others alone.
        auto m = std::make_shared<Material>("mesh", Shader::FindOrPlaceholder("Unlit/Transparent"));
        m->SetMainTexture(whiteTexture);
        m->SetRenderQueue(queue);
        mr->SetSharedMaterial(m);
        return mr;
    }
    // Takes a new picture on each call, so changes made just before it are seen.
    Color Centre() {
        RgbaImage p = Picture();
        return Pixel(p, kWidth / 2, kHeight / 2);
    }
    std::shared_ptr<Texture2D> whiteTexture;
};

TEST_F(DrawOrderTest, PanelsBySortingOrderThenDepthAndWidgetsByDepth) {
    MakeInterface();
    struct Case {
        const char* name;
        int depthA, orderA, depthB, orderB;
        Color top;
    };
    // A is red and B blue, and they cover the same pixels. In the second case A is deeper, 2
    // against 1, but B's order 1 beats A's 0, so blue wins.
    const Case cases[] = {
        {"deeper panel on top", 2, 0, 1, 0, kRed},
        {"sorting order beats depth", 2, 0, 1, 1, kBlue},
        {"equal: the newer panel on top", 1, 0, 1, 0, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIPanel* a = MakePanel("A", c.depthA);
        a->sortingOrder = c.orderA;
        Square(a, kRed);
        UIPanel* b = MakePanel("B", c.depthB);
        b->sortingOrder = c.orderB;
        Square(b, kBlue);
        EXPECT_TRUE(Near(Centre(), c.top));
        // Removed at once, as panels left over would cover those of the next case.
        World::Get().DestroyImmediate(a->gameObject());
        World::Get().DestroyImmediate(b->gameObject());
    }
    UIPanel* p = MakePanel("P", 0);
    // The deeper square is made first, so a rule that put the newest on top would fail here.
    Square(p, kGreen, 5);
    Square(p, kRed, 2);
    EXPECT_TRUE(Near(Centre(), kGreen)) << "the deeper widget is drawn over the other";
}

TEST_F(DrawOrderTest, RenderersShareTheQueuesOfThePanels) {
    MakeInterface();
    UIPanel* low = MakePanel("Low", 0);
    Square(low, kRed);  // queue 3000
    UIPanel* high = MakePanel("High", 1);
    high->effectRenderQueue = 0;
    Square(high, kBlue, 0, {25, 0, 0});  // queue 3001, covers the right half
    MeshSquare(kGreen, 3001);
    // Measured from the centre, red covers -30 to 30, the mesh -20 to 20 and blue -5 to 55. So -25
    // has red alone, -10 red and mesh, 10 all three, and 40 blue alone.
    const RgbaImage pic = Picture();
    EXPECT_TRUE(Near(Pixel(pic, kWidth / 2 - 25, kHeight / 2), kRed));
    EXPECT_TRUE(Near(Pixel(pic, kWidth / 2 - 10, kHeight / 2), kGreen)) << "the mesh is over the first panel";
    EXPECT_TRUE(Near(Pixel(pic, kWidth / 2 + 10, kHeight / 2), kGreen)) << "in one queue, widgets come first";
    EXPECT_TRUE(Near(Pixel(pic, kWidth / 2 + 40, kHeight / 2), kBlue));
}

TEST_F(DrawOrderTest, OpaqueQueuesDrawFirstAndSortingLayersOrderRenderers) {
    MakeInterface();
    UIPanel* p = MakePanel("P", 0);
    Square(p, kRed);
    MeshRenderer* opaque = MeshSquare(kGreen, 2000);
    // A sorting order of 10 does not lift it over the panel, so the queue range decides before the
    // order does.
    opaque->SetSortingOrder(10);
    EXPECT_TRUE(Near(Centre(), kRed)) << "a geometry queue is drawn before every transparent one";

    World::Get().DestroyImmediate(p->gameObject());
    World::Get().DestroyImmediate(opaque->gameObject());
    // The position in this list is the rank: Front comes after Default and is drawn over it.
    SortingLayer::Define({"Default", "Front"});
    MeshRenderer* front = MeshSquare(kBlue, 3000);
    front->SetSortingLayerName("Front");
    // Has both the higher queue, 3100 against 3000, and an order of 50, so only the layer can put
    // the blue square on top.
    MeshRenderer* later = MeshSquare(kGreen, 3100);
    later->SetSortingOrder(50);
    EXPECT_TRUE(Near(Centre(), kBlue)) << "a later sorting layer beats order and queue";
}

TEST_F(DrawOrderTest, CamerasByDepthEachSeeingItsLayers) {
    Camera* ui = MakeInterface(kGrey);
    UIPanel* seen = MakePanel("Seen", 0);
    Square(seen, kRed);
    // On layer 8 and deeper than the red panel, so it would cover the red if the first camera drew
    // it.
    UIPanel* hidden = MakePanel("Hidden", 1, nullptr, 8);
    Square(hidden, kBlue);
    // The panel's own layer counts, not its widgets'.
    hidden->transform()->GetChild(0)->gameObject()->SetLayer(5);
    EXPECT_TRUE(Near(Centre(), kRed));

    auto* other = GameObject::Create("Other");
    other->transform()->SetParent(rootTransform, false);
    auto* second = other->AddComponent<Camera>();
    // A mask with bit 8 alone, so this camera sees the hidden panel and not the one on the other
    // layer.
    second->cullingMask = 1 << 8;
    // Clearing only depth keeps the colours already drawn, so the red stays wherever blue does not
    // cover it.
    second->clearFlags = CameraClearFlags::Depth;
    second->depth = 1;
    EXPECT_TRUE(Near(Centre(), kBlue)) << "the deeper camera draws layer 8 over the first";
    second->depth = -1;
    EXPECT_TRUE(Near(Centre(), kRed)) << "drawn first, it is covered";
    second->clearFlags = CameraClearFlags::SolidColor;
    second->backgroundColor = kGreen;
    // The interface camera at -2 now draws before the second at -1, which then clears to green.
    // The pixel at (5, 5) is a corner beyond the squares, so it shows that clear colour.
    ui->depth = -2;
    EXPECT_TRUE(Near(Pixel(Picture(), 5, 5), kGreen)) << "a clearing camera hides what earlier ones drew";
}

TEST_F(DrawOrderTest, AlphaMultipliesDownThePanelsAndHiddenThingsAreNotDrawn) {
    MakeInterface({0, 0, 0, 1});
    UIPanel* outer = MakePanel("Outer", 0);
    outer->SetAlpha(0.5f);
    UIPanel* inner = MakePanel("Inner", 1, outer->transform());
    inner->SetAlpha(0.5f);
    UITexture* sq = Square(inner, Color::white());
    // White at 0.5 * 0.5 over black gives 0.25 in each channel.
    EXPECT_TRUE(Near(Centre(), {0.25f, 0.25f, 0.25f, 1}));
    sq->SetEnabled(false);
    EXPECT_TRUE(Near(Centre(), {0, 0, 0, 1}));
    // Switched on again so that the next black centre can only come from the inactive panel.
    sq->SetEnabled(true);
    inner->gameObject()->SetActive(false);
    EXPECT_TRUE(Near(Centre(), {0, 0, 0, 1}));
}

}  // namespace
}  // namespace quendra::test
