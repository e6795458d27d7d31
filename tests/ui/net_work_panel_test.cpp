// The wait indicator: its panel, its counts and when it shows.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/builtin_resources.h"
#include "engine/core/object_template.h"
#include "engine/ui/ui_panel.h"
#include "framework/reset_steps.h"
#include "net/net_work_panel_ui.h"
#include "ui_fixture.h"

namespace quendra {
namespace {

using P = NetWorkPanelUI;

// Puts the wait indicator through sequences of show and hide calls and compares its visibility
// with what it has counted: http waits, socket waits and a payment flag. All calls go through the
// class and not an instance, so the counts carry on from one call to the next until something
// resets them. Create supplies the panel to be shown; without it the counting still works.
class NetWorkPanelTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ShellContext::Reset();
        // The content has to be mounted before the root can be instantiated from it. A failed
        // ASSERT in SetUp makes the framework skip the test's body.
        ASSERT_TRUE(BuiltinResources::Mount(QUENDRA_SOURCE_DIR "/content/demo/builtin"));
        // Loaded ahead of any call to Create, which places its panel under an object tagged
        // GuiCamera.
        ASSERT_NE(ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot"), nullptr);
    }
    void TearDown() override {
        ShellContext::Reset();
        UITest::TearDown();
    }
};

TEST_F(NetWorkPanelTest, CreateMakesAHiddenTopmostPanelUnderTheGuiCamera) {
    P* ui = P::Create();
    ASSERT_NE(ui, nullptr);
    GameObject* go = ui->gameObject();
    EXPECT_EQ(go->name(), "NetWorkPanel");
    EXPECT_EQ(go->layer(), kUILayer);
    EXPECT_EQ(go->transform()->parent()->gameObject()->tag(), "GuiCamera");
    EXPECT_EQ(go->transform()->localScale(), Vector3::one());
    EXPECT_EQ(go->transform()->localPosition(), Vector3::zero());
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(P::isShow());
    EXPECT_EQ(P::m_ui.Get(), ui);
    EXPECT_EQ(go->GetComponent<UIPanel>()->depth, 65535);
    // Two message ids are registered from the start; other ids have to be added before they can
    // show the panel.
    EXPECT_EQ(P::socketMsgId, (std::set<int>{P::SOCKETCONNECT, P::LOGINMAIN}));
}

TEST_F(NetWorkPanelTest, CountsDecideWhenThePanelShows) {
    // The operations run in order, and then all four values are compared. http and socket are
    // counts, while pay is only on or off.
    struct Case {
        const char* name;
        std::vector<std::function<void()>> ops;
        bool shown;
        int http, socket;
        bool pay;
    };
    // KILLPLAYER hides without touching the counts: after one http show the count stays 1, and the
    // next show makes it 2 and brings the panel back. Counts stop at 0, so a stray end cannot
    // cancel the wait that follows it: LOGINMAIN ends at 0, then starts at 1 and shows. The end of
    // a socket wait hides the panel only when no other wait is left.
    const Case cases[] = {
        {"two shows and one hide stay shown", {P::onShow, P::onShow, P::onHide}, true, 1, 0, false},
        {"a matching hide hides", {P::onShow, P::onHide}, false, 0, 0, false},
        {"9000 hides at once and keeps the counts",
         {P::onShow, P::onPayShow, [] { P::onSocketHide(P::KILLPLAYER); }}, false, 1, 0, true},
        {"after 9000 the next show works from the counts",
         {P::onShow, [] { P::onSocketHide(P::KILLPLAYER); }, P::onShow}, true, 2, 0, false},
        {"a reply for a registered, uncounted id stops at 0", {[] { P::onSocketHide(P::LOGINMAIN); }}, false, 0, 0, false},
        {"and the next socket wait still shows",
         {[] { P::onSocketHide(P::LOGINMAIN); }, [] { P::onSocketShow(P::LOGINMAIN); }}, true, 0, 1, false},
        {"an unregistered send does not show", {[] { P::onSocketShow(4321); }}, false, 0, 0, false},
        {"an unregistered reply does not hide", {P::onShow, [] { P::onSocketHide(4321); }}, true, 1, 0, false},
        {"a socket wait shows only without http or pay waits",
         {P::onPayShow, P::onPayHide, [] { P::onSocketShow(P::SOCKETCONNECT); }}, true, 0, 1, false},
        {"a socket end with an http wait left keeps it shown",
         {P::onShow, [] { P::onSocketShow(P::LOGINMAIN); }, [] { P::onSocketHide(P::LOGINMAIN); }}, true, 1, 0, false},
        {"two socket waits need two ends",
         {[] { P::onSocketShow(P::LOGINMAIN); }, [] { P::onSocketShow(P::LOGINMAIN); },
          [] { P::onSocketHide(P::LOGINMAIN); }},
         true, 0, 1, false},
        {"dropping socket waits hides", {[] { P::onSocketShow(P::SOCKETCONNECT); }, P::KillSocketNetWorkUI}, false, 0, 0, false},
        {"dropping socket waits keeps a payment", {P::onPayShow, P::KillSocketNetWorkUI}, true, 0, 0, true},
        {"a payment shows and hides", {P::onPayShow, P::onPayHide}, false, 0, 0, false},
        {"an http end without a start does not go below 0", {P::onHide, P::onShow}, true, 1, 0, false},
        {"reset hides and zeroes", {P::onShow, P::onPayShow, [] { P::onSocketShow(P::LOGINMAIN); }, P::reset},
         false, 0, 0, false},
    };
    // One panel serves all the cases.
    ASSERT_NE(P::Create(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts and visibility would otherwise carry over from the case before.
        P::reset();
        for (const auto& op : c.ops) op();
        EXPECT_EQ(P::isShow(), c.shown);
        // The http count is read with load(), unlike the socket count and the payment flag, which
        // are plain values.
        EXPECT_EQ(P::isHttpShow.load(), c.http);
        EXPECT_EQ(P::isSocketShow, c.socket);
        EXPECT_EQ(P::isPayShow, c.pay);
    }
}

TEST_F(NetWorkPanelTest, RegisteredIdsSurviveTheGameReset) {
    ASSERT_NE(P::Create(), nullptr);
    P::AddSocketMsgId(1200);
    // The ids are kept in a set, so registering one twice leaves a single entry.
    P::AddSocketMsgId(1200);
    P::onSocketShow(1200);
    P::onShow();
    EXPECT_TRUE(P::isShow());
    // The reset step clears the counts and hides the panel but leaves the registered ids, so 1200
    // need not be added again.
    ResetSteps::RunBeforeDestroy();
    EXPECT_FALSE(P::isShow());
    EXPECT_EQ(P::isHttpShow.load(), 0);
    EXPECT_EQ(P::isSocketShow, 0);
    EXPECT_EQ(P::socketMsgId, (std::set<int>{P::SOCKETCONNECT, 1200, P::LOGINMAIN}));
}

// Create is not called here, so nothing can be shown although one http wait is counted. KILLPLAYER
// and reset must also cope with having no panel to hide.
TEST_F(NetWorkPanelTest, WithoutAPanelTheCallsOnlyCount) {
    P::onShow();
    P::onPayShow();
    P::onSocketHide(P::KILLPLAYER);
    EXPECT_FALSE(P::isShow());
    EXPECT_EQ(P::isHttpShow.load(), 1);
    P::reset();
    EXPECT_EQ(P::isHttpShow.load(), 0);
}

}  // namespace
}  // namespace quendra
