// What scripts see of the toolkit and the wait indicator.
#include <gtest/gtest.h>

#include "engine/core/builtin_resources.h"
#include "engine/core/object_template.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_label.h"
#include "net/exports.h"
#include "net/net_work_panel_ui.h"
#include "ui_fixture.h"

namespace quendra {

namespace {

class UILuaTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        open_engine(lua);
        open_net(lua);
    }
    void TearDown() override {
        ShellContext::Reset();
        lua.Dispose();
        UITest::TearDown();
    }
    // Runs a chunk that must succeed and answers its first result.
    LuaValue Run(const char* code) {
        LuaResult r = lua.DoString(code);
        EXPECT_TRUE(r.ok) << r.error;
        return r[0];
    }
    LuaState lua;
};

TEST_F(UILuaTest, ScriptsSetUpWidgetsAndReadTheirLayout) {
    LuaValue text = Run(R"(
        local go = Engine.GameObject.New("Label")
        local label = go:AddComponent("UILabel")
        label.width = 50
        label.height = 100
        label.overflowMethod = Engine.UILabelOverflow.ClampContent
        label.text = "aaaa bbbb cccc"
        label.pivot = 0
        return label.processedText
    )");
    EXPECT_EQ(text.ToString(), "aaaa\nbbbb\ncccc");
    // Scripts pass enums as plain numbers: the 0 assigned in the chunk arrives as TopLeft.
    EXPECT_EQ(GameObject::Find("Label")->GetComponent<UILabel>()->pivot, UIPivot::TopLeft);
    EXPECT_EQ(Run("return Engine.UIRoot.ManualWidth").ToInteger(), 1136);
    // Pins the number behind the name, as scripts see enum values as integers.
    EXPECT_EQ(Run("return Engine.Ease.OutQuad").ToInteger(), 2);
}

TEST_F(UILuaTest, ListenerCallbacksReachScriptsWithTheObject) {
    auto* go = GameObject::Create("Button");
    Run(R"(
        clicked, pressed = nil, nil
        local l = Engine.UIEventListener.Get(Engine.GameObject.Find("Button"))
        l.onClick = function(g) clicked = g.name end
        l.onPress = function(g, down) pressed = down end
    )");
    // The events are handed straight to the object's handlers, so no camera or pointer position is
    // needed.
    UICamera::Notify(go, [](UIEventHandler& h) { h.OnPress(true); });
    UICamera::Notify(go, [](UIEventHandler& h) { h.OnClick(); });
    EXPECT_EQ(Run("return clicked").ToString(), "Button");
    EXPECT_TRUE(Run("return pressed").ToBoolean());
    // Assigning nil takes the callback off. Resetting clicked in the same chunk lets the next
    // click prove that nothing writes it.
    Run("Engine.UIEventListener.Get(Engine.GameObject.Find('Button')).onClick = nil; clicked = nil");
    UICamera::Notify(go, [](UIEventHandler& h) { h.OnClick(); });
    EXPECT_TRUE(Run("return clicked").IsNil());
}

TEST_F(UILuaTest, TweenFinishCallbacksCanBeClearedFromScripts) {
    GameObject::Create("Fader")->AddComponent<UIWidget>();
    Run(R"(
        finished = 0
        tw = Engine.TweenAlpha.Begin(Engine.GameObject.Find("Fader"), 0.25, 0)
        tw:AddOnFinished(function() finished = finished + 1 end)
    )");
    // A single frame of 0.25 covers the whole duration, so the tween finishes in it.
    Frames(1, 0.25);
    EXPECT_EQ(Run("return finished").ToInteger(), 1);
    // The reverse run also completes, as the alpha of 1 below shows, but the count stays at 1
    // because the callback was cleared first.
    Run("tw:ClearOnFinished(); tw:PlayReverse()");
    Frames(1, 0.25);
    EXPECT_EQ(Run("return finished").ToInteger(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(Run("return tw.gameObject:GetComponent('UIWidget').alpha").ToNumber()), 1);
}

TEST_F(UILuaTest, TheWaitIndicatorIsReachable) {
    // Mounted before the prefab is instantiated, which is loaded by its resource path. Both steps
    // are fatal on failure, since the script needs their result.
    ASSERT_TRUE(BuiltinResources::Mount(QUENDRA_SOURCE_DIR "/content/demo/builtin"));
    ASSERT_NE(ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot"), nullptr);
    LuaValue shown = Run(R"(
        local P = Quendra.NetWorkPanelUI
        assert(P.KILLPLAYER == 9000 and P.SOCKETCONNECT == -1000 and P.LOGINMAIN == 8010)
        assert(P.Create() ~= nil)
        P.onShow(); P.onShow(); P.onHide()
        return P.isShow()
    )");
    // Shows are counted: two shows and one hide leave 1, so the indicator is still up.
    EXPECT_TRUE(shown.ToBoolean());
    EXPECT_EQ(Run("return Quendra.NetWorkPanelUI.isHttpShow").ToInteger(), 1);
}

}  // namespace
}  // namespace quendra
