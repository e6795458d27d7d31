// Injected pointer, finger and wheel input as components read it frame by frame: injected
// between frames it counts for the next frame, injected while one runs for the frame after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/pointer_input.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Runs its action in its Update, the way a script routine or a component injects mid-frame.
class Injector : public Component {
public:
    std::function<void()> action;
    void Update() override {
        if (action) std::exchange(action, nullptr)();
    }
};

// What the primary pointer, the first finger and the wheel read in this frame's Update.
class Reader : public Component {
public:
    std::vector<std::string> frames;
    void Update() override {
        std::string s;
        if (PointerInput::PrimaryDown()) s += "down ";
        if (PointerInput::PrimaryHeld()) s += "held ";
        if (PointerInput::PrimaryUp()) s += "up ";
        if (Input::touchCount() > 0) {
            static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            s += std::to_string(Input::touchCount()) + " " + phases[static_cast<int>(Input::GetTouch(0).phase)] + " ";
        }
        if (PointerInput::GetAxis(PointerInput::kScrollWheel) != 0) s += "wheel ";
        frames.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};

class PointerInputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        PointerInput::Reset();
        GameObject* go = GameObject::Create("input");
        injector = go->AddComponent<Injector>();  // updates before the reader
        reader = go->AddComponent<Reader>();
    }
    void TearDown() override {
        Input::Reset();
        PointerInput::Reset();
        EngineTest::TearDown();
    }
    Injector* injector = nullptr;
    Reader* reader = nullptr;
};

TEST_F(PointerInputTest, InjectionCountsForTheNextFrameNotTheOneRunning) {
    struct Case {
        const char* name;
        std::vector<std::function<void()>> steps;  // one injection before each frame (null: none)
        bool midFrame;                             // made in the frame's Update instead
        std::vector<std::string> frames;
    };
    const auto press = [] { PointerInput::PressPointer({1, 1}); };
    const auto release = [] { PointerInput::ReleasePointer({1, 1}); };
    const auto tap = [] { PointerInput::PressPointer({1, 1}), PointerInput::ReleasePointer({1, 1}); };
    const auto finger = [] { PointerInput::TouchDown(0, {1, 1}); };
    const auto slide = [] { PointerInput::TouchMove(0, {2, 1}); };
    const auto lift = [] { PointerInput::TouchUp(0); };
    const auto wheel = [] { PointerInput::Scroll(0.5f); };
    const Case cases[] = {
        {"mouse between frames", {press, nullptr, release, nullptr}, false, {"down held", "held", "up", "-"}},
        {"mouse mid-frame", {press, nullptr, release, nullptr}, true, {"-", "down held", "held", "up"}},
        {"a tap mid-frame is one frame's press and release", {tap, nullptr}, true, {"-", "down up"}},
        {"finger between frames", {finger, nullptr, slide, lift, nullptr}, false,
         {"down held 1 Began", "held 1 Stationary", "held 1 Moved", "up 1 Ended", "-"}},
        {"finger mid-frame", {finger, nullptr, slide, lift, nullptr, nullptr}, true,
         {"-", "down held 1 Began", "held 1 Stationary", "held 1 Moved", "up 1 Ended", "-"}},
        {"wheel between frames", {wheel, nullptr}, false, {"wheel", "-"}},
        {"wheel mid-frame", {wheel, nullptr}, true, {"-", "wheel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        PointerInput::Reset();
        reader->frames.clear();
        for (const auto& step : c.steps) {
            if (step && c.midFrame) injector->action = step;
            else if (step) step();
            Frames(1);
        }
        EXPECT_EQ(reader->frames, c.frames);
    }
}

}  // namespace
}  // namespace quendra
