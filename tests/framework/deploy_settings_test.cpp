// Deployment settings: defaults, loading, refusal of bad files and the key fingerprint.
#include "engine/core/log.h"
#include "framework/deploy_settings.h"
#include "framework/deploy_settings_guard.h"
#include "framework/sbcode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quendra {
namespace {

// Follows DeploySettings from the built-in defaults through Parse on JSON text and Load from a
// file to SetCurrent, which installs the settings that SBCODE reads. Parse and Load give a result
// that tests false on refusal, and the parse errors must name the entry without repeating key
// text. The installed settings are shared state, so the test that changes them does it through
// DeploySettingsGuard, which puts the previous ones back when its scope ends.
TEST(DeploySettingsTest, DefaultsAreUsable) {
    const DeploySettings d;
    EXPECT_EQ(d.httpKey, DeploySettings::KeyFromConstant(DeploySettings::kDefaultHttpKey));
    EXPECT_EQ(d.fileKey, DeploySettings::KeyFromConstant(DeploySettings::kDefaultFileKey));
    EXPECT_EQ(d.aesKeyText.size(), 16u);
    EXPECT_EQ(d.aesIvText.size(), 16u);
    EXPECT_EQ(d.Problem(), std::nullopt);
    // The lowest byte of the constant comes first, so 0x0807060504030201 becomes 1, 2, 3 up to 8.
    EXPECT_EQ(DeploySettings::KeyFromConstant(0x0807060504030201ULL),
              (DeploySettings::Key{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DeploySettingsTest, ParsesEveryEntryAndKeepsDefaultsForMissingOnes) {
    // A key may be a hexadecimal string or a plain number: 255 becomes 0xFF followed by seven zero
    // bytes. The AES key text may be as short as one character, while the IV text has to be
    // exactly 16 bytes.
    auto full = DeploySettings::Parse(R"({"http_key": "0x0807060504030201", "file_key": 255,
                                          "aes_key_text": "k", "aes_iv_text": "0123456789ABCDEF"})");
    ASSERT_TRUE(full) << full.error;
    EXPECT_EQ(full.settings->httpKey, (DeploySettings::Key{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(full.settings->fileKey, (DeploySettings::Key{0xFF, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(full.settings->aesKeyText, "k");
    EXPECT_EQ(full.settings->aesIvText, "0123456789ABCDEF");

    // The 0x prefix is optional and short constants are allowed, so "ff" is the same key as the
    // number 255.
    auto partial = DeploySettings::Parse(R"({"file_key": "ff"})");
    ASSERT_TRUE(partial) << partial.error;
    EXPECT_EQ(partial.settings->fileKey, DeploySettings::KeyFromConstant(0xFF));
    EXPECT_EQ(partial.settings->httpKey, DeploySettings().httpKey);
    EXPECT_EQ(partial.settings->aesIvText, DeploySettings().aesIvText);

    EXPECT_TRUE(DeploySettings::Parse("{}"));
}

TEST(DeploySettingsTest, RefusesBadFilesWithoutShowingKeys) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    // The limits of a key are tried from both ends: "0x11223344556677889" has 17 digits, one too
    // many, and "0x" has none. SECRETIV is 8 bytes long, which is the length its message reports.
    const Case cases[] = {
        {"not json", "{\"http_key\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "the top level must be a JSON object"},
        {"misspelt entry", R"({"http_kye": "0x1"})", "unknown entry \"http_kye\""},
        {"hex digit", R"({"http_key": "0xSECRET99"})", "http_key holds a character that is not a hexadecimal digit"},
        {"too long", R"({"file_key": "0x11223344556677889"})",
         "file_key must be a 64-bit constant of 1 to 16 hexadecimal digits"},
        {"empty key", R"({"file_key": "0x"})", "file_key must be a 64-bit constant of 1 to 16 hexadecimal digits"},
        {"negative", R"({"file_key": -5})", "file_key must be a hexadecimal string or an unsigned integer"},
        {"fraction", R"({"http_key": 1.5})", "http_key must be a hexadecimal string or an unsigned integer"},
        {"text not string", R"({"aes_key_text": 12})", "aes_key_text must be a string"},
        {"empty key text", R"({"aes_key_text": ""})", "aes_key_text must not be empty"},
        {"short iv", R"({"aes_iv_text": "SECRETIV"})", "aes_iv_text must be 16 bytes, not 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = DeploySettings::Parse(c.json);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.error);
        // This has force in the rows whose value contains SECRET: a message that quoted the
        // refused value would fail here.
        EXPECT_EQ(result.error.find("SECRET"), std::string::npos);
    }
}

class DeploySettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Per process: test programs of other builds may run this at the same time.
        path_ = (std::filesystem::temp_directory_path() / ("quendra_net_deploy_" + std::to_string(::getpid()) + ".json")).string();
        // Clears a file left by an earlier process with the same id; the bad-file test needs its
        // first Load to find nothing.
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove(path_); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Load reads it.
    void Write(std::string_view text) { std::ofstream(path_) << text; }

    std::string path_;
};

TEST_F(DeploySettingsFileTest, LoadsAFile) {
    Write(R"({"aes_key_text": "from the file!!!"})");
    auto result = DeploySettings::Load(path_);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.settings->aesKeyText, "from the file!!!");
}

TEST_F(DeploySettingsFileTest, BadFileIsLoggedOnceWithItsPath) {
    {
        // Each step has its own scope and capture, so Texts holds the lines of that one Load and
        // an exact comparison also proves there was just one.
        LogCapture log;
        EXPECT_FALSE(DeploySettings::Load(path_));
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"Deploy settings " + path_ + ": cannot be read"});
    }
    {
        Write(R"({"aes_iv_text": "SECRETIV"})");
        LogCapture log;
        EXPECT_FALSE(DeploySettings::Load(path_));
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"Deploy settings " + path_ + ": aes_iv_text must be 16 bytes, not 8"});
    }
    LogCapture log;
    // A directory exists but cannot be read as a file, and must be reported as such and not parsed
    // as empty text.
    EXPECT_FALSE(DeploySettings::Load(std::filesystem::temp_directory_path().string()));
    EXPECT_TRUE(log.ContainsPart(": cannot be read"));
}

TEST(DeploySettingsTest, FingerprintFollowsEveryKey) {
    const DeploySettings base;
    const std::string print = base.KeyFingerprint();
    EXPECT_EQ(print.size(), 16u);
    EXPECT_EQ(print.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DeploySettings().KeyFingerprint(), print);

    // Every call starts from fresh defaults and flips a single bit, so a differing fingerprint can
    // only come from the key that was edited.
    auto changed = [&](auto edit) {
        DeploySettings s;
        edit(s);
        return s.KeyFingerprint() != print;
    };
    EXPECT_TRUE(changed([](DeploySettings& s) { s.httpKey[7] ^= 1; }));
    EXPECT_TRUE(changed([](DeploySettings& s) { s.fileKey[0] ^= 1; }));
    EXPECT_TRUE(changed([](DeploySettings& s) { s.aesKeyText[15] ^= 1; }));
    EXPECT_TRUE(changed([](DeploySettings& s) { s.aesIvText[0] ^= 1; }));

    // Moving a byte between the texts is a different set of keys.
    DeploySettings a, b;
    // Joined, both pairs read "abc", so a fingerprint over the bare concatenation would be the
    // same for a and b. The IV texts are too short to be installed, but KeyFingerprint does not
    // need valid settings.
    a.aesKeyText = "ab";
    a.aesIvText = "c";
    b.aesKeyText = "a";
    b.aesIvText = "bc";
    EXPECT_NE(a.KeyFingerprint(), b.KeyFingerprint());
}

TEST(DeploySettingsTest, CurrentIsWhatTheScramblersUse) {
    DeploySettings bad;
    bad.aesIvText = "short";
    {
        LogCapture log;
        EXPECT_FALSE(DeploySettings::SetCurrent(bad));
        EXPECT_TRUE(log.Contains("Deploy settings refused: aes_iv_text must be 16 bytes, not 5"));
    }
    // A refused SetCurrent leaves the settings in force as they were.
    EXPECT_EQ(DeploySettings::Current()->aesIvText, DeploySettings().aesIvText);

    DeploySettings mine;
    mine.fileKey = DeploySettings::KeyFromConstant(0xAA);
    // Taken before the guard installs mine. It must still show the default file key afterwards, so
    // SetCurrent may not alter the object that earlier callers hold.
    auto before = DeploySettings::Current();
    {
        test::DeploySettingsGuard guard(mine);
        EXPECT_EQ(SBCODE::encryptionFile(), mine.fileKey);
        EXPECT_EQ(before->fileKey, DeploySettings().fileKey) << "an old snapshot stays valid";
    }
    // The guard has gone out of scope, and SBCODE sees the restored key at its next call.
    EXPECT_EQ(SBCODE::encryptionFile(), DeploySettings().fileKey);
}

}  // namespace
}  // namespace quendra
