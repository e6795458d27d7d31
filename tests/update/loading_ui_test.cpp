// The loading screen: opening, the gliding bar, stage switches, tips and the calls without a screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "support/engine_fixture.h"
#include "update/loading_ui.h"

namespace quendra {
namespace {

// Drives the loading screen frame by frame through its static calls and public fields, and pins
// down how a request becomes what the player sees. CreateLoadUI opens the one shared screen,
// ResetVaule asks for a stage, UpdataVaule sets the bar's target, and a later frame makes the
// switch or moves the bar. A switch needs isLoadOnceOver and clears both bar values, so a target
// for the new stage has to be set after the switch has run. The fixture supplies the UI root with
// the GuiCamera object under which the screen is placed.
class LoadingUITest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        RegisterLoadingComponents();
        ASSERT_TRUE(BuiltinResources::Mount(QUENDRA_SOURCE_DIR "/content/demo/builtin"));
        ASSERT_NE(ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot"), nullptr);
    }
    void TearDown() override {
        ShellContext::Reset();
        EngineTest::TearDown();
    }
    // A screen in stage `type` with its bar at 0 and the stage not finished.
    LoadingUI* OpenIn(LoadingType type) {
        LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
        LoadingUI::ResetVaule(type);
        // A new screen has isLoadOnceOver set, so the requested stage is taken in this first
        // frame; the switch clears the flag.
        Frames(1);
        EXPECT_EQ(ui->MyType, type);
        EXPECT_FALSE(ui->isLoadOnceOver);
        return ui;
    }
    // Looks at the object's own flag, not its parents', and counts null as not shown.
    static bool Shown(GameObject* go) { return go && go->activeSelf(); }
    template <class T>
    static bool Shown(const Ref<T>& r) {
        return r && r->gameObject()->activeSelf();
    }
};

TEST_F(LoadingUITest, CreatingOpensTheScreenWithItsBarHidden) {
    int finished = 0;
    LoadingUI* ui = LoadingUI::CreateLoadUI([&](LoadingUI*) { ++finished; });
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(LoadingUI::Instance(), ui);
    GameObject* go = ui->gameObject();
    EXPECT_EQ(go->name(), "LoadingPanel");
    EXPECT_EQ(go->layer(), 5);
    EXPECT_TRUE(go->transform()->parent()->gameObject()->CompareTag("GuiCamera"));
    EXPECT_EQ(go->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(go->transform()->localScale(), Vector3::one());

    EXPECT_FALSE(Shown(ui->Slider));
    for (auto& s : ui->Star) EXPECT_FALSE(Shown(s.Get()));
    EXPECT_FALSE(Shown(ui->TitleLabel));
    EXPECT_FALSE(Shown(ui->TipLable));
    EXPECT_FALSE(Shown(ui->InfoLabel));
    EXPECT_FALSE(Shown(ui->StarSprite));
    // This is 100 left of where the star stands for a bar at 0, since 0 * 850 - 425 = -425.
    EXPECT_EQ(ui->StarSprite->transform()->localPosition(), (Vector3{-525, 0, 0}));
    EXPECT_EQ(ui->LoadingValue->text, "0%");
    EXPECT_EQ(ui->retainCount, 1);
    EXPECT_EQ(ui->MyType, LoadingType::None);
    EXPECT_EQ(ui->NextType, LoadingType::None);
    EXPECT_TRUE(ui->isLoadOnceOver);
    EXPECT_FALSE(ui->mIsForce);
    EXPECT_FALSE(ui->mCancellation);
    ASSERT_EQ(ui->loadingString.size(), 6u);
    ASSERT_FALSE(ui->allString.empty());
    // Which tip comes up is not fixed, so the test only asks that it is one from the list.
    EXPECT_NE(std::find(ui->allString.begin(), ui->allString.end(), ui->TipLable->text), ui->allString.end());
    ASSERT_TRUE(ui->OnFInish);
    ui->OnFInish(ui);
    EXPECT_EQ(finished, 1);
}

TEST_F(LoadingUITest, ReopeningResetsProgressButKeepsTypeCallbackAndFlags) {
    int first = 0;
    LoadingUI* ui = OpenIn(LoadingType::Check);
    ui->OnFInish = [&](LoadingUI*) { ++first; };
    LoadingUI::UpdataVaule(1);
    Frames(5);
    ui->gameObject()->SetActive(false);

    // The open screen is reused: the new callback is dropped and the first one stays, as the count
    // in `first` shows below.
    EXPECT_EQ(LoadingUI::CreateLoadUI([](LoadingUI*) {}), ui);
    EXPECT_TRUE(ui->gameObject()->activeSelf());
    // Each CreateLoadUI call counts as one request, also when no new screen is made.
    EXPECT_EQ(ui->retainCount, 2);
    EXPECT_EQ(ui->showValue, 0);
    EXPECT_EQ(ui->resPross, 0);
    EXPECT_EQ(ui->MyType, LoadingType::Check);
    EXPECT_FALSE(ui->isLoadOnceOver);
    ui->OnFInish(ui);
    EXPECT_EQ(first, 1);
}

TEST_F(LoadingUITest, TheBarGlidesForwardOnly) {
    LoadingUI* ui = OpenIn(LoadingType::Loading);
    LoadingUI::UpdataVaule(0.5f);
    float last = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The small allowance covers float rounding in the repeated additions.
        EXPECT_LE(ui->showValue - last, LoadingUI::kStep + 1e-6f);
        EXPECT_GE(ui->showValue, last);
        last = ui->showValue;
        if (ui->showValue < 0.5f) {
            EXPECT_TRUE(Shown(ui->StarSprite));
        }
    }
    // 17 steps of 0.03 pass 0.5 and the bar stops there.
    EXPECT_NEAR(ui->showValue, 0.51f, 1e-5f);
    EXPECT_EQ(ui->LoadingValue->text, "51%");
    EXPECT_NEAR(ui->Slider->value(), 0.51f, 1e-5f);
    // The star follows the bar linearly: 0.51 * 850 - 425 = 8.5, a little right of the middle.
    EXPECT_NEAR(ui->StarSprite->transform()->localPosition().x, 0.51f * 850 - 425, 1e-3f);

    // A lower target never moves it back; a higher one moves it on.
    LoadingUI::UpdataVaule(0.2f);
    Frames(3);
    EXPECT_NEAR(ui->showValue, 0.51f, 1e-5f);
    EXPECT_EQ(ui->LoadingValue->text, "51%");
    ui->SetValue(3.0f);  // capped at 1
    EXPECT_EQ(ui->resPross, 1.0f);
    Frames(1);
    EXPECT_NEAR(ui->showValue, 0.54f, 1e-5f);
}

TEST_F(LoadingUITest, TheLastStepReachesOneAndFinishesTheStage) {
    LoadingUI* ui = OpenIn(LoadingType::Updata);
    // Placed one step before the end: 0.99 + 0.03 would be 1.02, and the cap makes it exactly 1,
    // so the checks below can compare without a tolerance.
    ui->showValue = 0.99f;
    LoadingUI::UpdataVaule(1);
    Frames(1);
    EXPECT_EQ(ui->showValue, 1.0f);
    EXPECT_EQ(ui->LoadingValue->text, "100%");
    EXPECT_FALSE(Shown(ui->StarSprite));
    EXPECT_TRUE(ui->isLoadOnceOver);
    EXPECT_EQ(ui->Slider->value(), 1.0f);
}

TEST_F(LoadingUITest, ANewStageWaitsForTheBarUnlessTheFlagIsSet) {
    LoadingUI* ui = OpenIn(LoadingType::FristOpen);
    LoadingUI::UpdataVaule(1);
    // Ten steps bring the bar to about 0.30, and the ten after the request to about 0.60, so the
    // stage is still unfinished and Check stays pending.
    Frames(10);
    LoadingUI::ResetVaule(LoadingType::Check);
    Frames(10);
    EXPECT_EQ(ui->MyType, LoadingType::FristOpen);
    EXPECT_GT(ui->showValue, 0.5f);

    // A caller that sets the flag switches at once, bar or no bar.
    ui->SetLoadOnceOver(true);
    Frames(1);
    EXPECT_EQ(ui->MyType, LoadingType::Check);
    EXPECT_EQ(ui->TitleLabel->text, ui->loadingString[3]);

    // Otherwise the switch follows the frame after the bar reaches 1.
    LoadingUI::UpdataVaule(1);
    // The request leaves the target of 1 in place; only the switch itself clears it, so the bar
    // can still run to the end.
    LoadingUI::ResetVaule(LoadingType::Updata);
    int frames = 0;
    // The limit of 100 keeps a bar that never finishes from hanging the test. The type is still
    // Check even in the frame that sets the flag.
    while (!ui->isLoadOnceOver && frames < 100) {
        Frames(1);
        ++frames;
        EXPECT_EQ(ui->MyType, LoadingType::Check);
    }
    EXPECT_EQ(frames, 34);  // 33 steps of 0.03 and the capped last one
    Frames(1);
    EXPECT_EQ(ui->MyType, LoadingType::Updata);
}

TEST_F(LoadingUITest, ASwitchResetsBothValuesAndTheBarWaitsForATarget) {
    LoadingUI* ui = OpenIn(LoadingType::Check);
    LoadingUI::UpdataVaule(0.3f);
    Frames(10);
    ui->SetLoadOnceOver(true);
    LoadingUI::ResetVaule(LoadingType::Loading);
    Frames(1);
    EXPECT_EQ(ui->MyType, LoadingType::Loading);
    EXPECT_EQ(ui->showValue, 0);
    EXPECT_EQ(ui->resPross, 0);
    EXPECT_EQ(ui->LoadingValue->text, "0%");
    EXPECT_EQ(ui->Slider->value(), 0);
    EXPECT_FALSE(Shown(ui->StarSprite));
    // With the target back at 0 the bar has nothing to move towards, however many frames pass.
    Frames(5);
    EXPECT_EQ(ui->showValue, 0);
    LoadingUI::UpdataVaule(0.1f);
    Frames(1);
    EXPECT_NEAR(ui->showValue, 0.03f, 1e-6f);
    EXPECT_EQ(ui->LoadingValue->text, "3%");
}

TEST_F(LoadingUITest, EachStageShowsItsTitle) {
    LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
    for (LoadingType type : kAllLoadingTypes) {
        if (type == LoadingType::None) continue;
        SCOPED_TRACE(LoadingTypeName(type));
        // Leave the stopping stages behind first: they skip the switch.
        ui->MyType = LoadingType::None;
        // Without the flag the request would wait for a bar that has no target.
        ui->isLoadOnceOver = true;
        LoadingUI::ResetVaule(type);
        Frames(1);
        ASSERT_EQ(ui->MyType, type);
        // A negative line means the stage has no title, and the label is then expected to be
        // empty.
        int line = LoadingTitleLine(type);
        EXPECT_EQ(ui->TitleLabel->text, line < 0 ? std::string() : ui->loadingString[static_cast<size_t>(line)]);
    }
}

TEST_F(LoadingUITest, TipsRotateEveryTwoSecondsExceptWhileWaitingOrFinished) {
    LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
    // Seven quarter seconds make 1.75; the eighth reaches 2, changes the tip and sets the timer
    // back to 0. Quarters are exact in binary, so no rounding shifts the frame of the change.
    Frames(7, 0.25);
    EXPECT_FLOAT_EQ(ui->curTime, 1.75f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(ui->curTime, 0);
    EXPECT_NE(std::find(ui->allString.begin(), ui->allString.end(), ui->TipLable->text), ui->allString.end());

    for (LoadingType stop : {LoadingType::WaitNetWork, LoadingType::LoadingFinish}) {
        ui->MyType = stop;
        // A pending stage and a full target would both act in an ordinary stage. Here neither may,
        // and the tip timer has to stand still too.
        ui->NextType = LoadingType::Check;
        ui->resPross = 1;
        Frames(3, 0.25);
        EXPECT_FLOAT_EQ(ui->curTime, 0);
        EXPECT_EQ(ui->MyType, stop);
        EXPECT_EQ(ui->showValue, 0);
    }

    // The forced-update box keeps the tips turning but stops the bar and the switches.
    ui->MyType = LoadingType::Wait;
    // The pending Check and the target of 1 are left over from the loop, so the bar and the stage
    // really are being held back.
    ui->SetIsForce(true);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(ui->curTime, 0.5f);
    EXPECT_EQ(ui->MyType, LoadingType::Wait);
    EXPECT_EQ(ui->showValue, 0);
}

TEST_F(LoadingUITest, HooksRunAtTheirPlacesInTheFrame) {
    std::vector<std::string> calls;
    // Installed before the screen exists, otherwise the create hook would miss its call.
    LoadingUI::SetHooks({
        [&](LoadingUI& ui) { calls.push_back("create:" + std::to_string(ui.retainCount)); },
        [&](LoadingUI&) { calls.push_back("start"); },
        [&](LoadingUI& ui) { calls.push_back(std::string("frame:") + LoadingTypeName(ui.MyType)); },
        [&](LoadingUI& ui) { calls.push_back("type:" + LoadingUI::PercentText(ui.showValue)); },
    });
    LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
    LoadingUI::ResetVaule(LoadingType::Check);
    Frames(1);
    LoadingUI::UpdataVaule(1);  // after the switch, which clears the target
    Frames(1);
    ui->MyType = LoadingType::WaitNetWork;
    Frames(1);
    // The create hook sees a count of 0, so it runs before the request is counted. The frame hook
    // runs before the switch, hence None in the first frame; the type hook runs after the bar has
    // moved, hence 3%. The switching frame and WaitNetWork skip the type hook.
    EXPECT_EQ(calls, (std::vector<std::string>{"create:0", "start", "frame:None", "frame:Check", "type:3%",
                                               "frame:WaitNetWork"}));
}

TEST_F(LoadingUITest, CallsWithoutAScreenLogTheirLines) {
    struct Case {
        const char* name;
        void (*call)();
        const char* line;
    };
    const Case cases[] = {
        {"ResetVaule", [] { LoadingUI::ResetVaule(LoadingType::Check); }, "instance = null"},
        {"CloseLoadingUI", [] { LoadingUI::CloseLoadingUI(); }, "loaingUI = null"},
        {"DestoryLoadingUI", [] { LoadingUI::DestoryLoadingUI(); }, "loaingUI = null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that exactly one line can be expected.
        LogCapture log;
        c.call();
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_EQ(lines[0].text, c.line);
    }
    // The others do nothing.
    LogCapture log;
    LoadingUI::UpdataVaule(0.5f);
    LoadingUI::HideLoading();
    LoadingUI::ShowLoading();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LoadingUITest, RequestsCountAndDestroyingForgetsTheScreen) {
    LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
    ui->retain();
    EXPECT_EQ(ui->retainCount, 2);
    // Three closes against a count of 2 stop at 0 instead of going to -1. Reaching 0 does not
    // destroy the screen, which is why `ui` can still be used until DestoryLoadingUI.
    LoadingUI::CloseLoadingUI();
    LoadingUI::CloseLoadingUI();
    LoadingUI::CloseLoadingUI();
    EXPECT_EQ(ui->retainCount, 0);
    ui->release();
    EXPECT_EQ(ui->retainCount, 0);

    LoadingUI::DestoryLoadingUI();
    EXPECT_EQ(LoadingUI::Instance(), nullptr);
    // The object is gone from the lookup at once, with no frame in between.
    EXPECT_EQ(GameObject::Find("LoadingPanel"), nullptr);
    LoadingUI* again = LoadingUI::CreateLoadUI(nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->retainCount, 1);
}

TEST_F(LoadingUITest, ShowAndHideTheBarAndTheLogoutScreen) {
    LoadingUI* ui = LoadingUI::CreateLoadUICancellation(nullptr);
    EXPECT_TRUE(ui->Cancellation());
    // An ordinary new screen hides the tip; the logout screen opens with it shown.
    EXPECT_TRUE(Shown(ui->TipLable));
    LoadingUI::ShowLoading();
    EXPECT_TRUE(Shown(ui->Slider));
    for (auto& s : ui->Star) EXPECT_TRUE(Shown(s.Get()));
    LoadingUI::HideLoading();
    EXPECT_FALSE(Shown(ui->Slider));
    ui->HideTipLabel();
    EXPECT_FALSE(Shown(ui->TipLable));

    bool ran = false;
    LoadingUI::SetOnInitLua([&] { ran = true; });
    // Setting the function only stores it; it runs when the caller invokes what OnInitLua returns.
    ASSERT_TRUE(LoadingUI::OnInitLua());
    LoadingUI::OnInitLua()();
    EXPECT_TRUE(ran);
}

TEST_F(LoadingUITest, AScreenWithoutAGuiCameraStillOpens) {
    // Takes away the UI root made in SetUp and the GuiCamera with it, so the panel ends up without
    // a parent.
    World::Shutdown();
    LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->transform()->parent(), nullptr);
}

TEST(LoadingPercent, TheSmallestWholePercentAtOrAboveTheValue) {
    struct Case {
        float value;
        const char* text;
    };
    // Fractions round up: 0.001 is 0.1 percent and reads 1%, and 0.501 is 50.1 percent and reads
    // 51%.
    const Case cases[] = {{0, "0%"}, {0.001f, "1%"}, {0.5f, "50%"}, {0.501f, "51%"}, {0.99f, "99%"}, {1, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(LoadingUI::PercentText(c.value), c.text) << c.value;
    // Steps of 0.03 add up with rounding noise; every one of them still reads 3, 6, 9, … percent.
    float v = 0;
    // A bare round-up would turn a sum a hair above 0.09 into 10%, so PercentText has to absorb
    // that noise. Step 33 ends at 0.99, before the cap at 1 comes into play.
    for (int k = 1; k <= 33; ++k) {
        v = std::min(v + LoadingUI::kStep, 1.0f);
        EXPECT_EQ(LoadingUI::PercentText(v), std::to_string(3 * k) + "%") << k;
    }
}

}  // namespace
}  // namespace quendra
