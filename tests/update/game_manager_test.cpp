// The game manager's decision and version check.
#include "update/pipeline_fixture.h"

namespace quendra {
namespace {

class GameManagerTest : public test::PipelineTest {};

TEST_F(GameManagerTest, FreshInstallReportsWhatIsMissingAndExtracts) {
    WritePackage(12, {});
    StartManager();
    LogCapture log;
    gm->StartOnExtractResource(LoadingUI::Instance());
    // The missing pieces are reported in this order, followed by the verdict. Whatever is logged
    // after these six lines is left open.
    std::vector<std::string> expected = {"StartOnExtractResource DataPath False", "StartOnExtractResource Resources False",
                                         "StartOnExtractResource data False", "StartOnExtractResource files.txt False",
                                         "StartOnExtractResource version.txt False", "StartOnExtractResource !isExists"};
    auto texts = log.Texts();
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6), expected);
    // With nothing installed there is no version to compare, so the check is skipped.
    EXPECT_FALSE(log.Contains("CheckVersion start"));
    EXPECT_EQ(LoadingUI::Instance()->NextType, LoadingType::FristOpen);
    EXPECT_EQ(Settings::GetInt("ExtractResource"), 1);

    // A second start before a reset does nothing.
    log.Clear();
    gm->StartOnExtractResource(LoadingUI::Instance());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameManagerTest, VersionCheckTable) {
    struct Case {
        const char* name;
        int packaged, installed;
        int appVersion;  // -1: no key
        int extractFlag;
        bool extract;
        const char* line;
    };
    const Case cases[] = {
        {"equal versions update", 12, 12, 36, 0, false, "CheckVersion start end false"},
        {"newer package extracts", 13, 12, 36, 0, true, "CheckVersion start end true"},
        {"interrupted extraction", 12, 12, 36, 1, true, "CheckVersion ExtractResource 1"},
        {"older application build", 12, 12, 35, 0, true, "CheckVersion gameVersion < AppConst.Version"},
        {"no AppVersion key", 12, 12, -1, 0, true, "CheckVersion not key AppVersion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a fresh fixture. The framework's own SetUp precedes the first pair
        // and its TearDown follows the last, so the calls stay balanced.
        TearDown();
        SetUp();
        WritePackage(c.packaged, {});
        WriteInstalled(c.installed, {});
        // A missing key takes its own branch, separate from a stored older build such as 35.
        if (c.appVersion < 0) Settings::DeleteKey("AppVersion");
        else Settings::SetInt("AppVersion", c.appVersion);
        Settings::SetInt("ExtractResource", c.extractFlag);
        StartManager();
        LogCapture log;
        EXPECT_EQ(gm->CheckVersion(), c.extract);
        EXPECT_TRUE(log.Contains(c.line));
        // Holds for the row with 35 and the row with no key: the check stores the current build 36
        // and raises the extraction flag, the same flag that makes the interrupted row extract.
        if (c.appVersion != 36 && c.extractFlag == 0) {
            // The flags are written before the extraction starts, so a kill from here resumes it.
            EXPECT_EQ(Settings::GetInt("AppVersion"), 36);
            EXPECT_EQ(Settings::GetInt("ExtractResource"), 1);
        }
        if (!c.extract) {
            EXPECT_TRUE(log.ContainsPart("newVersion = 12"));
            EXPECT_TRUE(log.ContainsPart("oldVersion = 12"));
        }
    }
}

TEST_F(GameManagerTest, VersionFilesParseLikeIntegersOrCountAsZero) {
    struct Case {
        const char* text;
        int value;
    };
    // Blanks and line ends around a number are ignored, so the second text gives 37. Otherwise the
    // whole text has to be a number that fits: 3a is not read as 3, and 99999999999, too large for
    // 32 bits, becomes 0 instead of being cut down.
    const Case cases[] = {{"36", 36}, {" 37\r\n", 37}, {"", 0}, {"3a", 0}, {"99999999999", 0}, {"-2", -2}, {"\n\n", 0}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::ParseVersion(c.text), c.value) << "'" << c.text << "'";
}

TEST_F(GameManagerTest, DownloadBookkeepingMatchesExactPaths) {
    StartManager();
    gm->OnThreadCompleted(NotiData("UpdateDownload", std::string("/data/a/b.txt")));
    // An extract event is not entered as a finished download, so its path stays unknown.
    gm->OnThreadCompleted(NotiData("UpdateExtract", std::string("/data/c.txt")));
    EXPECT_TRUE(gm->IsDownOK("/data/a/b.txt"));
    // Paths are compared as text: the doubled slash names the same file but does not match.
    EXPECT_FALSE(gm->IsDownOK("/data/a//b.txt"));
    EXPECT_FALSE(gm->IsDownOK("/data/c.txt"));
}

}  // namespace
}  // namespace quendra
