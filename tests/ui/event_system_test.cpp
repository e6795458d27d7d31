// Injected pointer input turned into interface events by the UI camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "ui_fixture.h"

namespace quendra {
namespace {

// Feeds mouse and touch states to the interface camera frame by frame and checks which callbacks
// fire, and in what order. SetUp builds one camera and panel, Button adds widgets whose callbacks
// append to a shared list, and ScreenOf turns interface positions into pointer positions. Each
// call is one sample of input, so a click takes a pressed frame followed by a released one. The
// slider tests use the same input or set the value directly.
class EventSystemTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        camera = MakeRootAndCamera();
        panel = MakePanel("Panel", 0, camera->root()->transform());
    }
    // A widget with a collider whose listener records what it receives.
    UIWidget* Button(const char* name, UIPanel* p, Vector3 pos, int depth = 0) {
        // The widget is 100 by 60, so it reaches 50 to each side of its position and 30 up and
        // down; the hit tests below depend on these numbers.
        auto* w = MakeWidget(name, p->transform(), pos, 100, 60, depth);
        w->collider = true;
        auto* l = UIEventListener::Get(w->gameObject());
        // The callbacks outlive this call, so they hold their own copy of the name. They also hold
        // the fixture itself, which owns the list they write to.
        std::string n = name;
        l->onPress = [this, n](GameObject*, bool down) { events.push_back(n + (down ? ":press" : ":release")); };
        l->onClick = [this, n](GameObject*) { events.push_back(n + ":click"); };
        l->onDragStart = [this, n](GameObject*) { events.push_back(n + ":dragstart"); };
        // Movement is only summed and adds nothing to the event list, so the expected lists show
        // where a drag starts and ends but not its steps.
        l->onDrag = [this](GameObject*, Vector2 d) { dragged = dragged + d; };
        l->onDragEnd = [this, n](GameObject*) { events.push_back(n + ":dragend"); };
        return w;
    }
    UICamera* camera = nullptr;
    UIPanel* panel = nullptr;
    std::vector<std::string> events;
    Vector2 dragged;
};

TEST_F(EventSystemTest, PressAndReleaseOnAWidgetClicksIt) {
    Button("ok", panel, {100, 50, 0});
    // Ten units off the widget's centre, so the hit has to come from its area and not from an
    // exact position.
    Vector2 at = ScreenOf({110, 60, 0});
    MouseFrame(at, true);
    MouseFrame(at, false);
    EXPECT_EQ(events, (std::vector<std::string>{"ok:press", "ok:release", "ok:click"}));
    EXPECT_EQ(UICamera::selectedObject.Get(), GameObject::Find("ok"));
}

TEST_F(EventSystemTest, ReleasingElsewhereOrAfterADragDoesNotClick) {
    Button("ok", panel, {0, 0, 0});
    MouseFrame(ScreenOf({0, 0, 0}), true);
    // 300 is far outside the button's 50, and the move arrives in the same frame as the release.
    // The drag therefore starts and ends within one frame, both before the release is reported.
    MouseFrame(ScreenOf({300, 0, 0}), false);
    EXPECT_EQ(events, (std::vector<std::string>{"ok:press", "ok:dragstart", "ok:dragend", "ok:release"}));

    // Moving within the threshold is still a click; beyond it the press becomes a drag.
    events.clear();
    MouseFrame(ScreenOf({0, 0, 0}), true);
    MouseFrame(ScreenOf({3, 0, 0}), true);
    MouseFrame(ScreenOf({3, 0, 0}), false);
    EXPECT_EQ(events, (std::vector<std::string>{"ok:press", "ok:release", "ok:click"}));

    events.clear();
    // The release far away in the first part may have added movement, so the sum starts again from
    // zero.
    dragged = {};
    MouseFrame(ScreenOf({0, 0, 0}), true);
    // Two pixels are still below the threshold and start no drag. The total of 25 comes out only
    // if they are handed over once the drag begins: 20 up to the next position, then 5 more.
    MouseFrame(ScreenOf({2, 0, 0}), true);
    MouseFrame(ScreenOf({20, 5, 0}), true);
    MouseFrame(ScreenOf({25, 5, 0}), true);
    MouseFrame(ScreenOf({25, 5, 0}), false);
    EXPECT_EQ(events, (std::vector<std::string>{"ok:press", "ok:dragstart", "ok:dragend", "ok:release"}));
    // Every pixel of movement reaches the drag handler once.
    EXPECT_FLOAT_EQ(dragged.x, 25);
    EXPECT_FLOAT_EQ(dragged.y, 5);
}

TEST_F(EventSystemTest, TheTopmostWidgetGetsTheEvent) {
    auto* upper = MakePanel("Upper", 1, camera->root()->transform());
    // Widget depth 50 loses to depth 0 here, because the panels' depths, 0 and 1, are compared
    // before those of the widgets.
    Button("deepInLower", panel, {0, 0, 0}, 50);
    Button("shallowInUpper", upper, {0, 0, 0}, 0);
    EXPECT_EQ(camera->Raycast(ScreenOf({0, 0, 0})), GameObject::Find("shallowInUpper"));

    // This one covers x from -40 to 60 and the shallower one from -50 to 50. They overlap at 20,
    // while -45 belongs to the shallower alone.
    Button("deeperInUpper", upper, {10, 0, 0}, 1);
    EXPECT_EQ(camera->Raycast(ScreenOf({20, 0, 0})), GameObject::Find("deeperInUpper"));
    // Outside the deeper one the shallower still answers.
    EXPECT_EQ(camera->Raycast(ScreenOf({-45, 0, 0})), GameObject::Find("shallowInUpper"));

    // A higher sorting order wins over depth.
    panel->sortingOrder = 1;
    EXPECT_EQ(camera->Raycast(ScreenOf({0, 0, 0})), GameObject::Find("deepInLower"));

    // Hidden widgets and widgets without a collider are not hit.
    GameObject::Find("deepInLower")->SetActive(false);
    // With the lower button inactive and this collider off, only the shallow button is left to
    // answer at 20.
    GameObject::Find("deeperInUpper")->GetComponent<UIWidget>()->collider = false;
    EXPECT_EQ(camera->Raycast(ScreenOf({20, 0, 0})), GameObject::Find("shallowInUpper"));
}

TEST_F(EventSystemTest, ClippedPartsOfAWidgetAreNotHit) {
    panel->clipping = UIClipping::SoftClip;
    // The clip window shows x from -30 to 30 of a button that reaches to 50. A point at 20 is
    // visible, while 40 is on the button but cut away.
    panel->baseClipRegion = {0, 0, 60, 60};
    Button("half", panel, {0, 0, 0});
    EXPECT_NE(camera->Raycast(ScreenOf({20, 0, 0})), nullptr);
    EXPECT_EQ(camera->Raycast(ScreenOf({40, 0, 0})), nullptr);
}

TEST_F(EventSystemTest, TouchesWorkLikeTheMouseAndAVanishedFingerIsLifted) {
    Button("a", panel, {-200, 0, 0});
    Button("b", panel, {200, 0, 0});
    auto touchFrame = [&](std::vector<Touch> touches) {
        Input::SetTouches(std::move(touches));
        Frames(1);
    };
    Vector2 pa = ScreenOf({-200, 0, 0}), pb = ScreenOf({200, 0, 0});
    touchFrame({{1, pa, TouchPhase::Began}, {2, pb, TouchPhase::Began}});
    touchFrame({{1, pa, TouchPhase::Ended}, {2, pb, TouchPhase::Stationary}});
    // Finger 2 was last reported as stationary and now is missing without an ended phase. The
    // camera has to treat that as a lift, giving the release and the click.
    touchFrame({});
    EXPECT_EQ(events, (std::vector<std::string>{"a:press", "b:press", "a:release", "a:click", "b:release", "b:click"}));
}

TEST_F(EventSystemTest, ACallbackMayDestroyItsOwnObject) {
    auto* w = Button("gone", panel, {0, 0, 0});
    // Replaces the recording onPress, and destroys the object while the camera is still handling
    // its press. The other recording callbacks remain set, so an empty list proves that no release
    // or click was delivered afterwards.
    UIEventListener::Get(w->gameObject())->onPress = [](GameObject* go, bool) { World::Get().DestroyImmediate(go); };
    MouseFrame(ScreenOf({0, 0, 0}), true);
    MouseFrame(ScreenOf({0, 0, 0}), false);
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(EventSystemTest, PressingAndDraggingASliderSetsItsValue) {
    auto* bg = MakeWidget("Slider", panel->transform(), {0, 0, 0}, 400, 20);
    bg->collider = true;
    auto* fg = MakeWidget<UISprite>("Foreground", bg->transform(), {0, 0, 0}, 400, 20);
    fg->type = UISpriteType::Filled;
    auto* slider = bg->gameObject()->AddComponent<UISlider>();
    slider->backgroundWidget = bg;
    slider->foregroundWidget = fg;
    int changes = 0;
    float seen = -1;
    slider->onChange.Add([&] {
        ++changes;
        // current() gives the slider whose change is being reported, so it is read inside the
        // callback.
        seen = UISlider::current()->value();
    });

    // The bar reaches from -200 to 200, so x = 100 gives (100 + 200) / 400 = 0.75.
    MouseFrame(ScreenOf({100, 0, 0}), true);  // three quarters along
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(fg->fillAmount, 0.75f);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(seen, 0.75f);
    MouseFrame(ScreenOf({-100, 0, 0}), true);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // Beyond the left end the value is held at 0. The frame that releases the button still moves
    // the slider, which makes this the third change.
    MouseFrame(ScreenOf({-500, 0, 0}), false);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(changes, 3);

    // Setting the same value again is no change; steps snap.
    slider->SetValue(0);
    EXPECT_EQ(changes, 3);
    // Five steps leave four intervals, so the values allowed are 0, 0.25, 0.5, 0.75 and 1; 0.3
    // goes to the nearest, 0.25.
    slider->numberOfSteps = 5;
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

TEST_F(EventSystemTest, SliderDrawsItsForegroundAndThumb) {
    auto* bg = MakeWidget("Bar", panel->transform(), {0, -100, 0}, 800, 20);
    auto* fg = MakeWidget("Fill", bg->transform(), {0, 0, 0}, 800, 20);
    auto* thumb = GameObject::Create("Thumb");
    thumb->transform()->SetParent(bg->transform(), false);
    auto* slider = bg->gameObject()->AddComponent<UISlider>();
    slider->foregroundWidget = fg;
    slider->thumb = thumb;
    // Filling from the right, a quarter leaves the region from 0.75 to 1 visible. The thumb stands
    // at 400 - 0.25 * 800 = 200.
    slider->fillDirection = UISliderDirection::RightToLeft;
    slider->SetValue(0.25f);
    EXPECT_EQ(fg->drawRegion, (Vector4{0.75f, 0, 1, 1}));
    EXPECT_FLOAT_EQ(thumb->transform()->localPosition().x, 200);  // a quarter in from the right

    // A template sets the value before the foreground's type: once filled, the fill shows whole.
    auto* sprite = fg->gameObject()->AddComponent<UISprite>();
    slider->foregroundWidget = sprite;
    slider->SetValue(0.5f);
    EXPECT_EQ(sprite->drawRegion, (Vector4{0.5f, 0, 1, 1}));
    // A filled sprite is cut by fillAmount instead of drawRegion. The region has to go back to the
    // whole at the next value, or the sprite would be cut twice.
    sprite->type = UISpriteType::Filled;
    slider->SetValue(0.75f);
    EXPECT_EQ(sprite->drawRegion, (Vector4{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(sprite->fillAmount, 0.75f);
}

}  // namespace
}  // namespace quendra
