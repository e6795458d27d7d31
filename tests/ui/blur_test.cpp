// Background blur: the blur camera's switch and the layer moves, the blur image step's sizes and
// shared settings, and the picture of a dialog over a blurred background.
#include <gtest/gtest.h>

#include "engine/core/layer_mask.h"
#include "engine/core/world.h"
#include "framework/shell_context.h"
#include "render/render_fixture.h"
#include "ui/camera_blur.h"
#include "ui/panel_blur.h"
#include "ui/ui_camera_panel_contorl.h"

namespace quendra::test {
namespace {

// Checks the blur by running its image step on a striped picture, by letting a panel component
// move other panels between layers, and by comparing a whole rendered scene with a stored picture.
// Scenes are built through the fixture, and Frames(1) gives components a chance to start and
// update before results are read. The effect's settings are also held in static members, so a blur
// component that starts later changes what the earlier ones use.
const int kBlurLayer = LayerMask::NameToLayer("BlurUI");

class BlurTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ShellContext::Reset();
    }
    void TearDown() override {
        RenderTest::TearDown();
        ShellContext::Reset();
    }
    // The blur camera under the root: draws "BlurUI" before the interface camera, blurred.
    UICameraPanelContorl* MakeBlurCamera() {
        auto* go = GameObject::Create("BlurCamera");
        go->SetLayer(5);
        go->transform()->SetParent(rootTransform, false);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = -1;
        // A single bit, so this camera draws an object only while that object's layer is BlurUI.
        // The camera object's own layer 5 has no bearing on what it draws.
        cam->cullingMask = 1 << kBlurLayer;
        cam->backgroundColor = {0.18f, 0.18f, 0.22f, 1};
        blur = go->AddComponent<CameraBlur>();
        // The controller goes on last because adding it switches the object off: the layer test
        // finds it inactive with no frame run in between.
        return go->AddComponent<UICameraPanelContorl>();
    }
    // x / 8 is the stripe's index and its parity picks the colour: x from 0 to 7 gives black, 8 to
    // 15 gives white. Rows are identical, and the mean over a pair of stripes is 0.5.
    static std::shared_ptr<RenderTexture> Stripes(int w, int h) {
        auto t = std::make_shared<RenderTexture>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel(x, y, (x / 8) % 2 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
        return t;
    }
    CameraBlur* blur = nullptr;
};

TEST_F(BlurTest, TheBlurStepWorksAtTheDownsampledSize) {
    auto* cam = GameObject::Create("Cam");
    auto* effect = cam->AddComponent<CameraBlur>();
    Frames(1);
    ASSERT_TRUE(effect->CurShader);
    struct Case {
        int iterations;
        size_t temporaries;
    };
    // The expected counts fit one downsampled target plus two for each iteration: 1 + 2 * 3 = 7,
    // and just 1 when there are no iterations.
    for (const Case& c : {Case{3, 7}, Case{0, 1}}) {
        SCOPED_TRACE(c.iterations);
        // No frame may run between this line and OnRenderImage, because an update would replace
        // the value with the shared one.
        effect->BlurIterations = c.iterations;
        auto source = Stripes(1280, 720);
        RenderTexture destination(1280, 720);
        // Clears the record of earlier requests, so the sizes read below belong to this call
        // alone.
        RenderTexture::ResetTemporaries();
        effect->OnRenderImage(*source, destination);
        const auto& sizes = RenderTexture::temporarySizes();
        EXPECT_EQ(sizes.size(), c.temporaries);
        for (const auto& s : sizes) EXPECT_EQ(s, (std::pair<int, int>{320, 180}));
        // Every temporary taken during the step has to be given back before it returns.
        EXPECT_EQ(RenderTexture::temporaryCount(), 0);
        EXPECT_EQ(destination.width(), 1280);
        // Stripes 8 pixels wide are averaged away at a quarter of the size.
        EXPECT_NEAR(destination.GetPixel(640, 360).r, 0.5f, 0.2f);
    }
    // Iterations 0: the picture is the pass-0 downsample scaled straight back up.
    effect->BlurIterations = 0;
    auto source = Stripes(1280, 720);
    RenderTexture destination(1280, 720), small(320, 180), expected(1280, 720);
    effect->OnRenderImage(*source, destination);
    // Repeats by hand what the effect does without iterations, using its own material for pass 0
    // and a plain copy for the way up. The pictures can be compared byte for byte because both
    // take the same two steps.
    Graphics::Blit(*source, small, effect->CurMaterial(), 0);
    Graphics::Blit(small, expected);
    EXPECT_EQ(destination.rgba(), expected.rgba());
}

TEST_F(BlurTest, WithoutItsShaderTheEffectCopiesAndSettingsAreShared) {
    auto* a = GameObject::Create("A")->AddComponent<CameraBlur>();
    // The name has to be set before the first frame, since the shader is looked up with it when
    // the component starts.
    a->ShaderName = "SelfShaders/Nowhere";
    a->DownSampleNum = 1;
    Frames(1);
    EXPECT_FALSE(a->CurShader);
    auto source = Stripes(64, 32);
    RenderTexture destination(64, 32);
    RenderTexture::ResetTemporaries();
    a->OnRenderImage(*source, destination);
    EXPECT_EQ(destination.rgba(), source->rgba());
    // The fallback copies straight to the destination and never enters the downsampling path.
    EXPECT_TRUE(RenderTexture::temporarySizes().empty());

    auto* b = GameObject::Create("B")->AddComponent<CameraBlur>();
    // These values are set before b starts. Its start then publishes them, replacing the 1 that a
    // published in the frame before.
    b->DownSampleNum = 3;
    b->BlurIterations = 1;
    Frames(1);
    EXPECT_EQ(CameraBlur::ChangeValue, 3) << "the last one started sets the shared values";
    EXPECT_EQ(a->DownSampleNum, 3) << "every blur camera takes them each frame";
    EXPECT_EQ(a->BlurIterations, 1);
    // Writing the static member directly is enough: both components copy it into BlurSpreadSize on
    // the next frame.
    CameraBlur::ChangeValue2 = 5;
    Frames(1);
    EXPECT_FLOAT_EQ(a->BlurSpreadSize, 5);
    EXPECT_FLOAT_EQ(b->BlurSpreadSize, 5);
}

TEST_F(BlurTest, APanelMovesThePanelsBeneathItToTheBlurLayerForItsLife) {
    MakeInterface();
    UICameraPanelContorl* control = MakeBlurCamera();
    EXPECT_EQ(UICameraPanelContorl::Instance(), control);
    EXPECT_FALSE(control->gameObject()->activeSelf()) << "the blur camera starts off";
    UIPanel* low = MakePanel("Low", 1);
    UIPanel* other = MakePanel("OtherOrder", 2);
    // Depth 2 would put this panel beneath the dialog, so only the sorting order keeps it out of
    // the move.
    other->sortingOrder = 1;
    UIPanel* same = MakePanel("Same", 5);
    auto* child = MakeWidget<UIWidget>("Child", low->transform(), {}, 10, 10);

    UIPanel* dialog = MakePanel("Dialog", 5 + 1);
    // The panels move while the component is being added; no frame runs before the checks.
    auto* first = dialog->gameObject()->AddComponent<CameraTool::PanelBlur>();
    EXPECT_TRUE(first->isHasSuccess);
    EXPECT_TRUE(control->isHasBlur);
    EXPECT_TRUE(control->gameObject()->activeSelf());
    EXPECT_EQ(low->gameObject()->layer(), kBlurLayer);
    EXPECT_EQ(same->gameObject()->layer(), kBlurLayer);
    EXPECT_EQ(other->gameObject()->layer(), 5) << "another sorting order";
    EXPECT_EQ(dialog->gameObject()->layer(), 5);
    EXPECT_EQ(child->gameObject()->layer(), 5) << "only the panels' own objects move";

    UIPanel* second = MakePanel("Second", 9);
    auto* late = second->gameObject()->AddComponent<CameraTool::PanelBlur>();
    EXPECT_FALSE(late->isHasSuccess) << "one blur at a time";
    // Destroy is carried out with the next frame, so the panel's leaving can be judged only after
    // Frames(1).
    World::Get().Destroy(second->gameObject());
    Frames(1);
    EXPECT_TRUE(control->isHasBlur) << "the second panel did not start the blur, so it does not end it";
    EXPECT_EQ(low->gameObject()->layer(), kBlurLayer);

    World::Get().Destroy(dialog->gameObject());
    Frames(1);
    EXPECT_FALSE(control->isHasBlur);
    EXPECT_FALSE(control->gameObject()->activeSelf());
    EXPECT_EQ(low->gameObject()->layer(), 5);
    EXPECT_EQ(same->gameObject()->layer(), 5);
}

TEST_F(BlurTest, ADialogOverABlurredBackground) {
    // Clearing depth alone keeps the colours the blur camera has already drawn. A colour clear
    // here would wipe the blurred background before the dialog is drawn.
    MakeInterface()->clearFlags = CameraClearFlags::Depth;
    MakeBlurCamera();
    UIAtlas* atlas = MakeAtlas();
    Gradient("test/bg", 32, 18, {0.25f, 0.35f, 0.6f, 1}, {0.05f, 0.05f, 0.12f, 1});
    UIPanel* back = MakePanel("Back", 1);
    auto* bg = MakeWidget<UITexture>("Background", back->transform(), {}, 320, 180, 0);
    bg->mainTexture = "test/bg";
    for (int i = 0; i < 5; ++i)
        MakeSprite(back->transform(), atlas, i % 2 ? "star" : "dot", {-120.0f + i * 60, 50, 0}, 36, 36, 1);
    auto* label = MakeWidget<UILabel>("Title", back->transform(), {0, -55, 0}, 300, 30, 2);
    label->text = "背景中的文字会被模糊";
    label->fontSize = 20;
    label->alignment = UILabelAlignment::Center;
    UIPanel* dialog = MakePanel("Dialog", 10);
    MakeSprite(dialog->transform(), atlas, "frame", {0, 0, 0}, 150, 80, 0, UISpriteType::Sliced);
    MakeSprite(dialog->transform(), atlas, "star", {0, 0, 0}, 32, 32, 1);
    // Back, at depth 1 under the dialog's 10, already exists here and so goes to the blur layer,
    // while the dialog stays sharp on the interface layer.
    dialog->gameObject()->AddComponent<CameraTool::PanelBlur>();
    Frames(1);  // the blur camera starts
    ExpectGolden(Picture(), "ui", "blurred_background");
}

}  // namespace
}  // namespace quendra::test
