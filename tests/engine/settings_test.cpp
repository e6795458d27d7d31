// The settings store: types, persistence, and a crash in the middle of Save().
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Runs the settings store against files in temporary directories, saving and reopening them to see
// which values survive normal use, damage, a killed process and a failed save. The store is static
// and shared by the whole process, so each test opens its own path and closes it at the end.
// Reopening a path replaces what is in memory with what is on disk, and the tests rely on that to
// check the file itself.
TEST(SettingsTest, ValuesKeepTheirTypeAcrossSaveAndOpen) {
    test::TempDir dir;
    Settings::Open(dir / "prefs.json");
    EXPECT_FALSE(Settings::HasKey("AppVersion"));
    EXPECT_EQ(Settings::GetInt("AppVersion", 5), 5);
    Settings::SetInt("AppVersion", 36);
    Settings::SetFloat("MusicVolume", 0.25f);
    Settings::SetString("TargetQuickPath", "38_36/");
    // A key read as another type gives the default.
    EXPECT_EQ(Settings::GetString("AppVersion", "x"), "x");
    ASSERT_TRUE(Settings::Save());
    Settings::Open(dir / "prefs.json");
    EXPECT_EQ(Settings::GetInt("AppVersion"), 36);
    EXPECT_FLOAT_EQ(Settings::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Settings::GetString("TargetQuickPath"), "38_36/");
    Settings::DeleteKey("AppVersion");
    EXPECT_FALSE(Settings::HasKey("AppVersion"));
    Settings::Close();
}

TEST(SettingsTest, DamagedFileIsSetAsideNotLost) {
    test::TempDir dir;
    test::WriteFile(dir / "prefs.json", "{\"AppVersion\": {\"t\":\"i\",");
    LogCapture log;
    Settings::Open(dir / "prefs.json");
    EXPECT_FALSE(Settings::HasKey("AppVersion"));
    EXPECT_TRUE(log.ContainsPart("is damaged"));
    // The damaged bytes must be kept unchanged under the .bad name.
    EXPECT_EQ(test::ReadFile(dir / "prefs.json.bad"), "{\"AppVersion\": {\"t\":\"i\",");
    Settings::Close();
}

TEST(SettingsTest, KilledDuringSaveLeavesAReadableFile) {
    test::TempDir dir;
    const std::string path = dir / "prefs.json";
    Settings::Open(path);
    // Generation 0 is saved before any child runs, so a child killed before its first save still
    // leaves a file with this key.
    Settings::SetInt("generation", 0);
    ASSERT_TRUE(Settings::Save());
    Settings::Close();

    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Large values make each save take long enough to be cut in the middle.
            Settings::Open(path);
            std::string big(256 * 1024, 'x');
            for (int g = 1;; ++g) {
                Settings::SetInt("generation", g);
                Settings::SetString("payload", big + std::to_string(g));
                // _exit ends the child without running the exit handlers it inherited from the
                // test process.
                if (!Settings::Save()) _exit(3);
            }
        }
        // The delay grows from 30 to 98 ms over the five rounds, so the kill falls at different
        // points of the save loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + round * 17));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing is still writing when the file is
        // opened.
        waitpid(child, &status, 0);
        Settings::Open(path);
        ASSERT_TRUE(Settings::HasKey("generation")) << "round " << round;
        int g = Settings::GetInt("generation", -1);
        // Generation 0 was saved without a payload. For later ones, the digits after the 256 KiB
        // of filler must equal the generation, which proves both values came from the same save.
        if (g > 0) {
            EXPECT_EQ(Settings::GetString("payload").substr(256 * 1024), std::to_string(g));
        }
        Settings::Close();
    }
}

// Entries of the wrong shape are dropped one by one; the others still read, and nothing throws.
TEST(SettingsTest, EntriesOfTheWrongShapeAreDropped) {
    // The bad entries have, in order, a numeric type tag, a null tag, a string value under an
    // integer tag, no tag, and an array in place of an object.
    const char* cases[] = {
        R"({"bad": {"t": 5, "v": 1}, "good": {"t": "i", "v": 7}})",
        R"({"bad": {"t": null, "v": 1}, "good": {"t": "i", "v": 7}})",
        R"({"bad": {"t": "i", "v": "seven"}, "good": {"t": "i", "v": 7}})",
        R"({"bad": {"v": 1}, "good": {"t": "i", "v": 7}})",
        R"({"bad": [1, 2], "good": {"t": "i", "v": 7}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        test::TempDir dir;
        test::WriteFile(dir / "prefs.json", text);
        Settings::Open(dir / "prefs.json");
        EXPECT_FALSE(Settings::HasKey("bad"));
        EXPECT_EQ(Settings::GetInt("good"), 7);
        Settings::Close();
    }
}

// A save that cannot be made says so and leaves the file it had.
TEST(SettingsTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    test::TempDir dir;
    const std::string path = dir / "prefs.json";
    Settings::Open(path);
    Settings::SetInt("generation", 1);
    ASSERT_TRUE(Settings::Save());
    // A non-empty directory now occupies the temp file's path, so it can be neither opened for
    // writing nor simply replaced.
    std::filesystem::create_directories(path + ".tmp/x");  // the temp file cannot be made
    Settings::SetInt("generation", 2);
    LogCapture log;
    EXPECT_FALSE(Settings::Save());
    // The store stays dirty after the failure, so the unsaved change is still known to be pending.
    EXPECT_TRUE(Settings::Dirty());
    EXPECT_TRUE(log.ContainsPart("settings: cannot save " + path));
    // Reopening drops the unsaved 2 and reads the 1 from the earlier successful save.
    Settings::Open(path);
    EXPECT_EQ(Settings::GetInt("generation"), 1);
    Settings::Close();
}

}  // namespace
}  // namespace quendra
