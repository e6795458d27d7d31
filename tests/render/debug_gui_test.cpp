// The debug drawing pass: an ImGui frame only when a component draws, injected pointer, key and
// text input reaching its widgets, its glyphs, and its picture over the cameras' one.
#include <gtest/gtest.h>

#include <imgui.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/keyboard_input.h"
#include "engine/core/pointer_input.h"
#include "engine/debug_gui/debug_gui.h"
#include "render/render_fixture.h"

namespace quendra::test {
namespace {

// A window at (10, 10), 200 x 80, with a field and a button.
class TestPanel : public Component {
    QUENDRA_COMPONENT(TestPanel)
public:
    bool draw = true;
    std::string text = "ab";
    int presses = 0;
    bool framed = false;
    // Draws one window per GUI frame and notes its parts by name, so that tests can find them
    // through ItemRect and ItemPoint. The field edits `text` in place and a press of the button
    // adds one to `presses`.
    void OnGUI() override {
        if (!draw) return;
        framed = DebugGui::Frame();
        // Without an open frame no ImGui call may follow.
        if (!framed) return;
        // The title goes straight to ImGui::Begin, so its characters are asked for here. Those of
        // the label and the button come in through the DebugGui calls.
        DebugGui::UseText("测试");
        // Position and size are forced each time, so the window's rectangle is known to the pixel.
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(200, 80), ImGuiCond_Always);
        if (ImGui::Begin("测试", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize)) {
            DebugGui::NoteWindow("window");
            DebugGui::Label("名字", 50);
            DebugGui::InputText("field", text, 100);
            if (DebugGui::Button("按钮")) ++presses;
        }
        // ImGui wants End after each Begin, even when Begin returned false, hence its place
        // outside the if.
        ImGui::End();
    }
};

// Asks for a frame outside the OnGUI phase.
class EarlyAsker : public Component {
    QUENDRA_COMPONENT(EarlyAsker)
public:
    // Starts true, so reading false proves that Update ran and was refused a frame.
    bool answer = true;
    void Update() override { answer = DebugGui::Frame(); }
};

// Types one letter from its Update, in the middle of a frame, once.
class Typer : public Component {
    QUENDRA_COMPONENT(Typer)
public:
    void Update() override {
        KeyboardInput::TypeText("z");
        // Without this it would type another letter in each following frame.
        World::Get().Destroy(this);
    }
};

// Adds injected input to the render fixture and keeps GUI, keyboard and pointer state from leaking
// between tests. The helpers work on items of the last GUI frame, so a panel has to be drawn
// before At or Click can aim at its parts.
class DebugGuiTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        DebugGui::Reset();
        KeyboardInput::Reset();
        PointerInput::Reset();
    }
    void TearDown() override {
        // Undone in the opposite order to SetUp: the input and GUI state goes first, the render
        // fixture last.
        DebugGui::Reset();
        KeyboardInput::Reset();
        PointerInput::Reset();
        RenderTest::TearDown();
    }
public:
    using EngineTest::Frames;
    TestPanel* NewPanel() {
        auto* panel = GameObject::Create("Panel")->AddComponent<TestPanel>();
        Frames(1);  // laid out once, so its items have places
        return panel;
    }
    // Finds an item by the name it was noted under. A missing item is recorded as a failure and
    // yields the default point, so the test goes on without reading an empty optional.
    Vector2 At(const std::string& item) {
        auto p = DebugGui::ItemPoint(item);
        EXPECT_TRUE(p) << item << " was not drawn";
        return p.value_or(Vector2());
    }
    // Press and release fall in separate frames, so the GUI sees the pointer down before it sees
    // it up.
    void Click(Vector2 p) {
        PointerInput::PressPointer(p);
        Frames(1);
        PointerInput::ReleasePointer(p);
        Frames(1);
    }
    // All keys go down before the frame and come up after it, so {"left ctrl", "a"} acts as a
    // chord. Separate calls make separate strokes.
    void Tap(const std::vector<std::string>& keys) {
        for (const auto& k : keys) KeyboardInput::PressKey(k);
        Frames(1);
        for (const auto& k : keys) KeyboardInput::ReleaseKey(k);
        Frames(1);
    }
};

TEST_F(DebugGuiTest, NoFrameUnlessAComponentDrawsInTheGuiPhase) {
    auto* panel = GameObject::Create("Panel")->AddComponent<TestPanel>();
    auto* early = GameObject::Create("Early")->AddComponent<EarlyAsker>();
    panel->draw = false;
    // Both components exist and run, yet no GUI frame is counted: a component that draws is what
    // opens one.
    Frames(3);
    EXPECT_EQ(DebugGui::framesDrawn(), 0);
    EXPECT_FALSE(early->answer);
    EXPECT_FALSE(DebugGui::ItemRect("window"));
    panel->draw = true;
    Frames(2);
    EXPECT_TRUE(panel->framed);
    EXPECT_EQ(DebugGui::framesDrawn(), 2);
    EXPECT_FALSE(early->answer) << "only the OnGUI phase opens a frame";
    const auto window = DebugGui::ItemRect("window");
    ASSERT_TRUE(window);
    EXPECT_EQ(*window, (Rect{10, 10, 200, 80}));
    // Noted items are those of the last frame: a frame without the panel has none.
    panel->draw = false;
    Frames(1);
    EXPECT_TRUE(DebugGui::ItemRect("window")) << "no GUI frame this time, the last one stands";
    EXPECT_EQ(DebugGui::framesDrawn(), 2);
}

TEST_F(DebugGuiTest, InjectedPointersPressButtons) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument because the table's lambdas capture nothing; this is
        // why the helpers are public.
        std::function<void(DebugGuiTest&, Vector2)> press;
        int presses;
    };
    const Case cases[] = {
        {"mouse press and release in two frames", [](DebugGuiTest& t, Vector2 p) { t.Click(p); }, 1},
        {"press and release between the same two frames",
         [](DebugGuiTest& t, Vector2 p) {
             // Both events arrive before a frame has run, so a GUI that looked only at the current
             // state would miss the press. Two frames give it time to take the down and the up one
             // after the other.
             PointerInput::PressPointer(p);
             PointerInput::ReleasePointer(p);
             t.Frames(2);
         },
         1},
        {"a finger",
         [](DebugGuiTest& t, Vector2 p) {
             // A touch with finger id 3 has to reach the button just as the mouse does, and the
             // same id ends it.
             PointerInput::TouchDown(3, p);
             t.Frames(1);
             PointerInput::TouchUp(3);
             t.Frames(2);
         },
         1},
        {"press on the button, release off it",
         [](DebugGuiTest& t, Vector2 p) {
             PointerInput::PressPointer(p);
             t.Frames(1);
             // ImGui counts a button press on release over the button, so letting go 150 to the
             // right leaves the count at 0.
             PointerInput::ReleasePointer({p.x + 150, p.y});
             t.Frames(1);
         },
         0},
        {"a click beside the window", [](DebugGuiTest& t, Vector2 p) { t.Click({300, 20}); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh GUI keeps the active item and pointer state of one case out of the next.
        DebugGui::Reset();
        PointerInput::Reset();
        Input::Reset();
        auto* panel = NewPanel();
        c.press(*this, At("按钮"));
        EXPECT_EQ(panel->presses, c.presses);
        // Removed at once, since the next case puts its panel at the same place.
        World::Get().DestroyImmediate(panel->gameObject());
    }
}

TEST_F(DebugGuiTest, TypedTextAndKeysEditTheActiveField) {
    struct Case {
        const char* name;
        std::function<void(DebugGuiTest&)> type;
        std::string text;
    };
    // Each case starts from "ab" with the cursor after the b, where the click on the field leaves
    // it. For example, one step left puts the cursor between a and b, so typing x gives "axb".
    const Case cases[] = {
        {"typed after the text", [](DebugGuiTest&) { KeyboardInput::TypeText("c"); }, "abc"},
        {"select all, then typed", [](DebugGuiTest& t) { t.Tap({"left ctrl", "a"}); KeyboardInput::TypeText("12"); }, "12"},
        {"backspace", [](DebugGuiTest& t) { t.Tap({"backspace"}); }, "a"},
        {"cursor left, then typed", [](DebugGuiTest& t) { t.Tap({"left"}); KeyboardInput::TypeText("x"); }, "axb"},
        {"everything removed", [](DebugGuiTest& t) { t.Tap({"right ctrl", "a"}); t.Tap({"delete"}); }, ""},
        {"Chinese", [](DebugGuiTest&) { KeyboardInput::TypeText("中文"); }, "ab中文"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebugGui::Reset();
        PointerInput::Reset();
        Input::Reset();
        auto* panel = NewPanel();
        // Text is wanted only while a field is active, and a new panel has none until the click.
        EXPECT_FALSE(DebugGui::WantsTextInput());
        Click(At("field"));
        EXPECT_TRUE(DebugGui::WantsTextInput());
        c.type(*this);
        // Text injected by the case's last step takes effect in this frame.
        Frames(1);
        EXPECT_EQ(panel->text, c.text);
        World::Get().DestroyImmediate(panel->gameObject());
    }
}

TEST_F(DebugGuiTest, TextInjectedDuringAFrameCountsForTheNextOne) {
    auto* panel = NewPanel();
    Click(At("field"));
    // Created after the click, so the field is already active when the letter arrives.
    GameObject::Create("Typer")->AddComponent<Typer>();
    Frames(1);
    EXPECT_EQ(panel->text, "ab") << "typed after this frame's GUI read its input";
    Frames(1);
    EXPECT_EQ(panel->text, "abz");
}

TEST_F(DebugGuiTest, TheAtlasHoldsOnlyTheGlyphsAskedFor) {
    NewPanel();
    // "测试", "名字" and "按钮": six characters beyond Latin-1.
    EXPECT_EQ(DebugGui::extraGlyphCount(), 6);
    // The Latin letters and spaces are not counted as extra, and the three Chinese characters are
    // already in, so the count stays at 6.
    DebugGui::UseText("按钮 and 测");
    EXPECT_EQ(DebugGui::extraGlyphCount(), 6);
    DebugGui::UseText("新");
    EXPECT_EQ(DebugGui::extraGlyphCount(), 7);
}

TEST_F(DebugGuiTest, TheWindowIsDrawnOverTheCamerasPicture) {
    const Color background{0.18f, 0.18f, 0.22f, 1};
    MakeInterface(background);
    NewPanel();
    RgbaImage picture;
    // The picture is handed over while the next frame runs, so it is copied into a local that
    // outlives the callback.
    Graphics::RequestFrame([&](const RgbaImage& img) { picture = img; });
    Frames(1);
    ASSERT_EQ(picture.width, kWidth);
    auto pixel = [&](int x, int y) {
        // Four bytes per pixel, row by row. The cast makes the index arithmetic unsigned and wide
        // before it multiplies.
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The background in bytes: 0.18 * 255 = 45.9, so 46, and 0.22 * 255 = 56.1, so 56.
    const std::array<int, 3> bg{46, 46, 56};
    // A difference of 2 per channel is let through for rounding.
    auto isBackground = [&](int x, int y) {
        auto p = pixel(x, y);
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[i] - bg[i]) > 2) return false;
        return true;
    };
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The window's rectangle with its far edges left out: columns 10 to 209 and rows 10 to
            // 89, 16000 pixels in all. The check below asks for more than 14400 of them.
            const bool in = x >= 10 && x < 210 && y >= 10 && y < 90;
            if (!isBackground(x, y)) ++(in ? inside : outside);
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 200 * 80 * 9 / 10) << "the window's background covers its rectangle";
    // The title's glyphs draw in a colour of their own.
    std::array<int, 3> title = pixel(12, 12);
    // The pixel at (12, 12) stands for the bare title bar. Pixels in the strip beside it that
    // differ are counted as glyphs.
    int lit = 0;
    for (int y = 10; y < 24; ++y)
        for (int x = 14; x < 60; ++x)
            if (pixel(x, y) != title) ++lit;
    EXPECT_GT(lit, 20);
    // Written for a person to look at; no check reads it back.
    WritePng(std::filesystem::path(QUENDRA_BIN_DIR) / ".." / "debug-gui" / "panel.png", picture);
}

}  // namespace
}  // namespace quendra::test
