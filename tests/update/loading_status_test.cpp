// The console view of the loading screen.
#include <gtest/gtest.h>

#include "engine/core/builtin_resources.h"
#include "engine/core/object_template.h"
#include "engine/ui/ui_label.h"
#include "net/net_work_panel_ui.h"
#include "support/engine_fixture.h"
#include "update/loading_status.h"
#include "update/loading_ui.h"

namespace quendra {
namespace {

// Checks the text LoadingStatus makes from a live loading screen, both as a single Line and as the
// output of successive Frame calls. The fixture builds a UI root in a fresh engine; each test
// opens the screen, requests stages or bar targets through LoadingUI's static calls and runs
// frames so that they take effect. Frame's output depends on what it returned before, so one
// LoadingStatus object has to see the whole sequence.
class LoadingStatusTest : public test::EngineTest {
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
};

TEST_F(LoadingStatusTest, TheLineShowsStageTitleBarPercentInfoAndTheWait) {
    LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
    LoadingUI::ResetVaule(LoadingType::Check);
    Frames(1);
    // Set after the frame, because the switch to Check clears the bar; 0.5 then fills half the
    // cells.
    ui->showValue = 0.5f;
    EXPECT_EQ(LoadingStatus::Line(*ui, false),
              "[Check] " + ui->loadingString[3] + " [###############...............] 50%");
    // The label starts hidden; once active, its text joins the line without the [ffff00] and [-]
    // markup.
    ui->InfoLabel->gameObject()->SetActive(true);
    ui->InfoLabel->text = "[ffff00]3/10[-]";
    EXPECT_EQ(LoadingStatus::Line(*ui, true),
              "[Check] " + ui->loadingString[3] + " [###############...............] 50% 3/10 (waiting for the network)");
}

TEST_F(LoadingStatusTest, PlainOutputHasALinePerStageAndPerTenth) {
    LoadingStatus status(false);
    EXPECT_EQ(status.Frame(), "");  // silent without a screen
    LoadingUI::CreateLoadUI(nullptr);
    std::vector<std::string> lines;
    auto frame = [&] {
        Frames(1);
        std::string out = status.Frame();
        if (!out.empty()) lines.push_back(out);
    };
    frame();
    LoadingUI::ResetVaule(LoadingType::Updata);
    frame();
    LoadingUI::UpdataVaule(1);
    // Ten frames reach 0.30, five are held by the lower target without printing, and the other 25
    // cover the 24 steps left to 1.
    for (int i = 0; i < 40; ++i) {
        if (i == 10) LoadingUI::UpdataVaule(0.1f);  // a lower target holds the bar where it is
        if (i == 15) LoadingUI::UpdataVaule(1);
        frame();
    }
    // One line for None, one for Updata at 0% and ten for the tenths.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_NE(lines[0].find("[None]"), std::string::npos);
    EXPECT_NE(lines[1].find("[Updata]"), std::string::npos);
    EXPECT_NE(lines[1].find(" 0%\n"), std::string::npos);
    // The first step of 0.03 at or past each tenth.
    const int percents[] = {12, 21, 30, 42, 51, 60, 72, 81, 90, 100};
    for (size_t i = 0; i < 10; ++i) {
        const std::string& l = lines[i + 2];
        EXPECT_NE(l.find(" " + std::to_string(percents[i]) + "%\n"), std::string::npos) << l;
    }
}

TEST_F(LoadingStatusTest, ATerminalRedrawsOneLineInPlace) {
    LoadingStatus status(true);
    LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
    Frames(1);
    std::string first = status.Frame();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], '\r');
    EXPECT_EQ(first.find('\n'), std::string::npos);
    EXPECT_EQ(status.Frame(), "");  // nothing changed

    ASSERT_NE(NetWorkPanelUI::Create(), nullptr);
    NetWorkPanelUI::onShow();
    std::string waiting = status.Frame();
    EXPECT_NE(waiting.find("(waiting for the network)"), std::string::npos);
    NetWorkPanelUI::onHide();
    // The shorter line blanks what is left of the longer one.
    std::string shorter = status.Frame();
    // The suffix with its leading space is 26 characters: the short line is drawn, 26 blanks cover
    // the rest, and a second draw leaves the cursor right behind the text.
    EXPECT_EQ(shorter, "\r" + LoadingStatus::Line(*ui, false) + std::string(26, ' ') + "\r" +
                           LoadingStatus::Line(*ui, false));

    LoadingUI::DestoryLoadingUI();
    // Closing the screen ends the redrawn line with a single newline.
    EXPECT_EQ(status.Frame(), "\n");
    EXPECT_EQ(status.Frame(), "");
}

}  // namespace
}  // namespace quendra
