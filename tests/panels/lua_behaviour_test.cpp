// The behaviour bridge: life events, widget handlers under the new-player guide, sliders and the
// animation-event forwarder.
#include <gtest/gtest.h>

#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/ui_widget.h"
#include "framework/reset_steps.h"
#include "panel_fixture.h"
#include "panels/ui_animator_call_lua.h"

namespace quendra::test {
namespace {

// Builds one panel with a button below it and gives Lua both as the globals `btn` and `behaviour`.
// Lua handlers report through `note`, and the tests read the notes back with Events().
class LuaBehaviourTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Bundle("Audio_ui", {{"ui_dan.wav", MakeSilentWav(1, 8000, 800)}, {"ui_xzk.wav", MakeSilentWav(1, 8000, 800)}});
        Start();
        sound = NewSound();
        // The module table has to exist before the behaviour is added, because Awake is called
        // during AddComponent. It is found by the object's name, so the table and the object are
        // both called TestPanel.
        Lua("TestPanel = {}\nfunction TestPanel.Awake(go) note('Awake ' .. go.name) end\n"
            "function TestPanel.Start(...) note('Start ' .. select('#', ...)) end");
        panel = GameObject::Create("TestPanel");
        panel->transform()->SetParent(root(), false);
        panel->AddComponent<UIPanel>();
        button = Widget("Btn", {0, 0, 0});
        behaviour = panel->AddComponent<LuaBehaviour>();
        lua->lua()->SetGlobal("behaviour", LuaValue(Ref<LuaBehaviour>(behaviour)));
        lua->lua()->SetGlobal("btn", LuaValue(Ref<GameObject>(button)));
        // Start is only called with the next frame. Reading the events afterwards also empties the
        // list, so each test begins without the notes of the set-up.
        Frames(1);
        lifeEvents = Events();
    }
    // The guide flag is static and outlives the panel, so a test that leaves it on would gate the
    // clicks of the next one.
    void TearDown() override {
        LuaBehaviour::stepGuidState = false;
        PanelTest::TearDown();
    }
    // Hangs the widget below the panel, with a collider of 100 by 60 units around its position.
    // The tests place their widgets far enough apart that the areas do not overlap.
    GameObject* Widget(const char* name, Vector3 pos) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(panel->transform(), false);
        go->transform()->SetLocalPosition(pos);
        auto* w = go->AddComponent<UIWidget>();
        w->width = 100;
        w->height = 60;
        w->collider = true;
        return go;
    }
    // A real tap: press and release over the widget's centre (one screen pixel is one UI unit).
    void Tap(GameObject* go) {
        // UI positions count from the middle of the screen and the mouse from its corner, so a
        // widget at 0, 0 is pressed at 568, 320.
        Vector3 p = go->transform()->position();
        Vector2 at{p.x + 568, p.y + 320};
        Input::SetMousePosition({at.x, at.y, 0});
        Input::PressMouse(0);
        Frames(1);
        // Closes the input frame between press and release, so the two are seen as separate steps.
        Input::EndFrame();
        Input::ReleaseMouse(0);
        Frames(1);
        Input::EndFrame();
    }
    // Notifies the object's handlers directly, without mouse input or a hit test. Tap is the one
    // that goes through the pointer.
    static void Click(GameObject* go) {
        UICamera::Notify(go, [](UIEventHandler& h) { h.OnClick(); });
    }
    // Null when nothing has been played. The pointer leads into the history itself, so use it
    // before that is cleared or grows.
    const AudioPlayRecord* LastSound() {
        const auto& h = sound->source1->history();
        return h.empty() ? nullptr : &h.back();
    }
    SoundMsg* sound = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    // Belongs to the panel object and must not be used once the panel is destroyed.
    LuaBehaviour* behaviour = nullptr;
    std::vector<std::string> lifeEvents;  // what the panel's module got by the end of the first frame
};

TEST_F(LuaBehaviourTest, ThePanelModuleGetsAwakeWithItsObjectThenStart) {
    // The 0 is the number of arguments: Start gets none, while Awake gets the object.
    EXPECT_EQ(lifeEvents, (std::vector<std::string>{"Awake TestPanel", "Start 0"}));
    Lua("OtherPanel = {}\nfunction OtherPanel.Awake(go) note('Awake ' .. go.name) end\n"
        "function OtherPanel.Start() note('Start') end");
    GameObject::Create("OtherPanel")->AddComponent<LuaBehaviour>();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake OtherPanel"})) << "when added";
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Start"})) << "before its first frame";
}

TEST_F(LuaBehaviourTest, TheGuideLetsOnlyPassableButtonsThrough) {
    struct Case {
        const char* name;
        bool guideAtRegistration;
        const char* registration;  // Lua, with f the handler
        bool guideAtClick;
        bool called;
        const char* sound;  // clip played, "" for none
    };
    // The guide is looked at when the click comes, so a plain handler is refused during it no
    // matter when it was registered. Pass opens the gate only if the guide was already running at
    // registration. With three arguments the last one is the effect, so 2 there is Pass; with four
    // the third is the sound and the effect comes last, so 1 there selects ui_dan.
    const Case cases[] = {
        {"two arguments during the guide", true, "behaviour:AddClick(btn, f)", true, false, ""},
        {"Pass during the guide", true, "behaviour:AddClick(btn, f, Quendra.EffectToOnClick.Pass)", true, true, "ui_xzk"},
        {"two arguments before the guide, clicked during it", false, "behaviour:AddClick(btn, f)", true, false, ""},
        {"Pass given while no guide runs is None", false, "behaviour:AddClick(btn, f, 2)", true, false, ""},
        {"two arguments, no guide", false, "behaviour:AddClick(btn, f)", false, true, "ui_xzk"},
        {"registered in the guide, clicked after it", true, "behaviour:AddClick(btn, f)", false, true, "ui_xzk"},
        {"full form, no sound", false,
         "behaviour:AddClick(btn, f, Quendra.EnButtonAudioType.EnButtonNone, Quendra.EffectToOnClick.Refuse)", false,
         true, ""},
        {"full form, Dian", true, "behaviour:AddClick(btn, f, 1, Quendra.EffectToOnClick.Pass)", true, true, "ui_dan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows use the same button, and a name that still has a handler refuses another one.
        // The old notes and sounds are dropped too, so each row sees only its own.
        behaviour->ClearClick();
        Events();
        sound->source1->ClearHistory();
        LuaBehaviour::stepGuidState = c.guideAtRegistration;
        // The handler is a Lua local, so it has to be in the same chunk as the registration that
        // names it.
        Lua(std::string("local f = function(go) note('clicked ' .. go.name) end\n") + c.registration);
        // Set through the Lua property here and through the C++ field above, so both must reach
        // the same flag.
        Lua(std::string("Quendra.LuaBehaviour.StepGuidState = ") + (c.guideAtClick ? "true" : "false"));
        // Opened just before the click, so nothing logged during registration can count as the
        // refusal.
        LogCapture log;
        Click(button);
        EXPECT_EQ(Events(), c.called ? std::vector<std::string>{"clicked Btn"} : std::vector<std::string>{});
        // The refusal is logged exactly when the handler is held back.
        EXPECT_EQ(log.Contains(LuaBehaviour::kGuideRefusal), !c.called);
        // An empty text starts with the terminating zero, which selects the silent branch. The
        // assertion stops the test before a null record is read.
        if (*c.sound) {
            ASSERT_NE(LastSound(), nullptr);
            EXPECT_EQ(LastSound()->clipName, c.sound);
        } else {
            EXPECT_EQ(LastSound(), nullptr);
        }
    }
}

TEST_F(LuaBehaviourTest, OneNameCarriesOneHandlerOfAnyKind) {
    // pcall needs the method and its object as separate arguments, and hands a raised error back
    // as false plus the message, which is kept in globals for the checks below.
    Lua(R"(
        behaviour:AddClick(btn, function() note("click") end)
        ok, err = pcall(behaviour.AddPress, behaviour, btn, function() note("press") end)
    )");
    EXPECT_FALSE(lua->lua()->GetGlobal("ok").ToBoolean());
    EXPECT_NE(lua->lua()->GetGlobal("err").ToString().find("the widget Btn already has a handler"), std::string::npos);
    Click(button);
    // A press is sent as well as a click, so a press handler attached despite the error would
    // leave a second note.
    UICamera::Notify(button, [](UIEventHandler& h) { h.OnPress(true); });
    EXPECT_EQ(Events(), (std::vector<std::string>{"click"})) << "the first registration stays";

    // Absent widgets and functions are ignored.
    Lua("behaviour:AddClick(nil, function() end)\nbehaviour:AddClick(btn, nil)");
}

TEST_F(LuaBehaviourTest, ATapAfterRemoveClickDoesNothingAndTheNameIsFreeAgain) {
    Lua("behaviour:AddClick(btn, function() note('first') end)");
    Tap(button);
    EXPECT_EQ(Events(), (std::vector<std::string>{"first"}));
    Lua("behaviour:RemoveClick(btn)");
    // Both sides have to let go: the behaviour's record of the name, which would block a new
    // registration, and the listener's callback, which would still run.
    EXPECT_FALSE(behaviour->HasHandler("Btn"));
    EXPECT_FALSE(button->GetComponent<UIEventListener>()->onClick) << "the listener lets go of the handler";
    Tap(button);
    EXPECT_TRUE(Events().empty());
    Lua("behaviour:AddClick(btn, function() note('second') end)");
    Tap(button);
    EXPECT_EQ(Events(), (std::vector<std::string>{"second"}));
    // Clears without naming a widget, and must silence the button just as RemoveClick did.
    Lua("behaviour:ClearClick()");
    Tap(button);
    EXPECT_TRUE(Events().empty());
}

TEST_F(LuaBehaviourTest, ARemovedHandlerWrappedByAnotherStaysSilent) {
    // Util.AddClick adds beside whatever the listener has, so the behaviour's handler ends up inside.
    Lua("behaviour:AddClick(btn, function() note('behaviour') end)\n"
        "Quendra.Util.AddClick(btn, function(...) note('util ' .. select('#', ...)) end)");
    Click(button);
    // The earlier handler runs first, and the one added through Util is called without arguments.
    EXPECT_EQ(Events(), (std::vector<std::string>{"behaviour", "util 0"}));
    // The listener now holds one callback made of both handlers, so removal cannot simply empty
    // it. The behaviour's part must fall silent while the other goes on working.
    Lua("behaviour:RemoveClick(btn)");
    Click(button);
    EXPECT_EQ(Events(), (std::vector<std::string>{"util 0"}));
}

TEST_F(LuaBehaviourTest, PressAndDragHandlersAreNotGated) {
    GameObject* handle = Widget("Handle", {200, 0, 0});
    lua->lua()->SetGlobal("handle", LuaValue(Ref<GameObject>(handle)));
    GameObject* other = Widget("Other", {-200, 0, 0});
    lua->lua()->SetGlobal("other", LuaValue(Ref<GameObject>(other)));
    // Each kind of handler gets its own widget, since one name takes only one handler. The guide
    // is switched on after the registrations, and no handler was given Pass, so clicks in their
    // place would be refused.
    Lua(R"(
        behaviour:AddPress(btn, function(go, down) note(go.name .. (down and " down" or " up")) end)
        behaviour:AddDragStart(handle, function(go) note("start " .. go.name) end)
        behaviour:AddDragEnd(other, function(go) note("end " .. go.name) end)
        Quendra.LuaBehaviour.StepGuidState = true
    )");
    UICamera::Notify(button, [](UIEventHandler& h) { h.OnPress(true); });
    UICamera::Notify(button, [](UIEventHandler& h) { h.OnPress(false); });
    UICamera::Notify(handle, [](UIEventHandler& h) { h.OnDragStart(); });
    UICamera::Notify(other, [](UIEventHandler& h) { h.OnDragEnd(); });
    EXPECT_EQ(Events(), (std::vector<std::string>{"Btn down", "Btn up", "start Handle", "end Other"}));
}

TEST_F(LuaBehaviourTest, ASecondSliderRegistrationIsRefusedAndAttachesNothing) {
    GameObject* sliderObject = Widget("Volume", {0, 100, 0});
    auto* slider = sliderObject->AddComponent<UISlider>();
    lua->lua()->SetGlobal("volume", LuaValue(Ref<GameObject>(sliderObject)));
    // The second registration for the same slider raises an error, which pcall turns into false.
    // The button has no UISlider, so nothing is recorded for it.
    Lua(R"(
        behaviour:AddSliderValueChange(volume, function(go) note("changed " .. go.name) end)
        ok = pcall(behaviour.AddSliderValueChange, behaviour, volume, function() note("second") end)
        behaviour:AddSliderValueChange(btn, function() note("no slider") end)
    )");
    EXPECT_FALSE(lua->lua()->GetGlobal("ok").ToBoolean());
    // The count shows that the refused call left no callback on the slider.
    EXPECT_EQ(slider->onChange.size(), 1u);
    EXPECT_FALSE(behaviour->HasSliderHandler("Btn"));
    slider->SetValue(0.5f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"changed Volume"})) << "called once, by the first";
    Lua("behaviour:RemoveSliderValueChange(volume)");
    EXPECT_TRUE(slider->onChange.empty());
    // A different value from the one before, so there is a real change to report.
    slider->SetValue(0.25f);
    EXPECT_TRUE(Events().empty());
}

TEST_F(LuaBehaviourTest, DestroyingThePanelReleasesItsHandlers) {
    GameObject* sliderObject = Widget("Volume", {0, 100, 0});
    auto* slider = sliderObject->AddComponent<UISlider>();
    lua->lua()->SetGlobal("volume", LuaValue(Ref<GameObject>(sliderObject)));
    // A slider kept elsewhere outlives the panel: its change must not reach the gone behaviour.
    sliderObject->transform()->SetParent(nullptr);
    // The slider no longer hangs below the panel, so the behaviour has to undo this registration
    // itself when it goes.
    Lua(R"(
        behaviour:AddClick(btn, function() end)
        behaviour:AddSliderValueChange(volume, function() note("changed") end)
    )");
    World::Get().Destroy(panel);
    // Destroy is followed by a frame so that the removal has taken place before the slider moves.
    // The slider pointer stays usable because its object was detached from the panel.
    Frames(1);
    slider->SetValue(0.1f);
    EXPECT_TRUE(Events().empty());
}

TEST_F(LuaBehaviourTest, EventCallBackAndClearTweenCallBack) {
    auto* tween = button->AddComponent<TweenAlpha>();
    lua->lua()->SetGlobal("tween", LuaValue(Ref<TweenAlpha>(tween)));
    // EventCallBack gives Lua a function that drops whatever it is called with: cb(1, 2) reaches
    // the handler with 0 arguments. ClearTweenCallBack also removes callbacks that were added on
    // the tween itself, not through the behaviour.
    Lua(R"(
        local cb = behaviour:EventCallBack(function(...) note("fired " .. select('#', ...)) end)
        cb(1, 2)
        tween:AddOnFinished(function() note("finished") end)
        behaviour:ClearTweenCallBack(tween)
    )");
    EXPECT_EQ(Events(), (std::vector<std::string>{"fired 0"}));
    EXPECT_TRUE(tween->onFinished.empty());
}

TEST_F(LuaBehaviourTest, TheGameResetEndsTheGuide) {
    LuaBehaviour::stepGuidState = true;
    // Destroying objects would not touch a static flag, so the reset steps have to clear it.
    ResetSteps::RunBeforeDestroy();
    EXPECT_FALSE(LuaBehaviour::stepGuidState);
}

TEST_F(LuaBehaviourTest, AnimatorEventsReachTheModuleFirstThenTheFunction) {
    // The forwarder finds this table by the name set in LuaName and calls its AnimatorLuaEvent.
    Lua("Anim = {}\nfunction Anim.AnimatorLuaEvent(s) note('module ' .. s) end");
    struct Case {
        const char* name;
        const char* luaName;
        bool function;
        std::vector<std::string> events;
    };
    // An empty luaName stands for no module. Where both are present the module is called before
    // the function, and both get the same text.
    const Case cases[] = {
        {"both", "Anim", true, {"module hit", "function hit"}},
        {"module only", "Anim", false, {"module hit"}},
        {"function only", "", true, {"function hit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create("animated");
        auto* forwarder = go->AddComponent<UIAnimatorCallLua>();
        lua->lua()->SetGlobal("forwarder", LuaValue(Ref<UIAnimatorCallLua>(forwarder)));
        Lua(std::string("forwarder.LuaName = '") + c.luaName + "'");
        if (c.function) Lua("forwarder:AddAnimatorEvent(function(s) note('function ' .. s) end)");
        // The event is sent by its method name, and its text becomes the argument of the Lua
        // handlers.
        EXPECT_TRUE(go->SendMessage("Event", std::string("hit")));
        EXPECT_EQ(Events(), c.events);
        // Removed at once, so the next row's object of the same name starts alone.
        World::Get().DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace quendra::test
