// The desktop window on a virtual display: its pointer input reaches the engine's input and the
// interface's events, and it shows the frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/ui/ui_event_listener.h"
#include "render_fixture.h"
#include "support/xvfb.h"

namespace quendra::test {
namespace {

// One virtual display for the whole suite: SDL's video, once up, stays connected to it.
class WindowTest : public RenderTest {
protected:
    static void SetUpTestSuite() {
        x = new Xvfb();
        const char* old = std::getenv("DISPLAY");
        oldDisplay = old ? old : "";
        if (x->ok()) setenv("DISPLAY", x->display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (oldDisplay.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", oldDisplay.c_str(), 1);
        }
        delete x;
        x = nullptr;
    }
    void SetUp() override {
        RenderTest::SetUp();
        if (!x->ok()) GTEST_SKIP() << "Xvfb is not available";
        std::string why;
        ASSERT_TRUE(Graphics::OpenWindow("test", &why)) << why;
    }
    void TearDown() override {
        Graphics::CloseWindow();
        RenderTest::TearDown();
    }
    // A button event at a window pixel (y down), as the window system delivers it: the pointer
    // moves there first.
    static void Button(bool down, int x, int y) {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_WarpMouseInWindow(w, x, y);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // One frame as the player runs it: the window's input first.
    void Frame() {
        ASSERT_TRUE(Graphics::PumpWindowEvents());
        Frames(1);
    }
    static inline Xvfb* x = nullptr;
    static inline std::string oldDisplay;
};

TEST_F(WindowTest, AClickInTheWindowReachesTheWidgetUnderIt) {
    MakeInterface();
    UIAtlas* atlas = MakeAtlas();
    UIPanel* panel = MakePanel("Panel", 0);
    UISprite* button = MakeSprite(panel->transform(), atlas, "frame", {-100, 50, 0}, 60, 40, 1, UISpriteType::Sliced);
    button->collider = true;
    int clicks = 0;
    UIEventListener::Get(button->gameObject())->onClick = [&](GameObject*) { ++clicks; };

    // Press and release in one batch: the press is seen in one frame, the release in the next.
    auto [px, py] = At(-100, 50);
    Button(true, px, py);
    Button(false, px, py);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(static_cast<float>(px), static_cast<float>(kHeight - py), 0))
        << "window pixels are turned to the engine's, from the bottom";
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(clicks, 1);

    auto [qx, qy] = At(100, -50);
    Button(true, qx, qy);
    Frame();
    Button(false, qx, qy);
    Frame();
    EXPECT_EQ(clicks, 1) << "a click beside the button";
    EXPECT_GE(Graphics::framesDrawn(), 4) << "an open window shows every frame";
}

TEST_F(WindowTest, TouchesLastUntilTheFrameAfterTheyEnd) {
    auto finger = [](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    // Down and up in one batch: the touch begins in one frame and ends in the next.
    finger(SDL_FINGERDOWN, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 0.25f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(kWidth * 0.25f, kHeight * 0.5f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    finger(SDL_FINGERDOWN, 0.5f, 0.1f);
    Frame();
    finger(SDL_FINGERMOTION, 0.6f, 0.1f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(kWidth * 0.6f, kHeight - 0.1f * kHeight)) << "from the bottom";
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(WindowTest, KeysAndTypedTextReachTheEngineInput) {
    auto key = [](Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    };
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_LCTRL);
    key(SDL_KEYUP, SDLK_LCTRL);
    key(SDL_KEYDOWN, SDLK_F13);  // nobody reads it
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "中a");
    SDL_PushEvent(&text);
    ASSERT_TRUE(Graphics::PumpWindowEvents());
    EXPECT_TRUE(Input::GetKey("backspace"));
    EXPECT_TRUE(Input::GetKeyDown("left ctrl")) << "pressed and released in one batch: pressed this frame";
    EXPECT_FALSE(Input::GetKey("left ctrl"));
    EXPECT_EQ(Input::inputString(), "中a");
    Frames(1);
    EXPECT_EQ(Input::inputString(), "") << "typed text lasts one frame";
    key(SDL_KEYDOWN, SDLK_BACKSPACE, true);
    ASSERT_TRUE(Graphics::PumpWindowEvents());
    EXPECT_FALSE(Input::GetKeyDown("backspace")) << "the window system's repeats are not new presses";
    key(SDL_KEYUP, SDLK_BACKSPACE);
    ASSERT_TRUE(Graphics::PumpWindowEvents());
    EXPECT_FALSE(Input::GetKey("backspace"));
}

TEST_F(WindowTest, ClosingTheWindowEndsIt) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(Graphics::PumpWindowEvents());
    EXPECT_FALSE(Graphics::windowOpen());
}

}  // namespace
}  // namespace quendra::test
