// The XOR scramblers, file scrambling and SBCODE's conversions.
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "framework/deploy_settings_guard.h"
#include "framework/http_scramble.h"
#include "framework/sbcode.h"
#include "framework/util.h"
#include "net/exports.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace quendra {
namespace {

// The two keys differ in every byte, so a scrambler that used the other one's key would give
// visibly different output. Stored in little-endian order, the file key starts 0x11, 0x22 and the
// HTTP key starts 0x08, 0x07, which are the values the tests below count on.
DeploySettings DistinctKeys() {
    DeploySettings s;
    s.fileKey = DeploySettings::KeyFromConstant(0x8877665544332211ULL);
    s.httpKey = DeploySettings::KeyFromConstant(0x0102030405060708ULL);
    return s;
}

TEST(ScrambleTest, EmptyArrayIsUnchanged) {
    std::vector<std::uint8_t> empty;
    // No key is installed here, because with no bytes to process the result cannot depend on one.
    EXPECT_TRUE(SBCODE::ScrambleBuffer(empty).empty());
    std::string text;
    EXPECT_EQ(SBCODE::ScrambleBytes(text), "");
}

TEST(ScrambleTest, NinthByteWrapsToKeyByteZero) {
    test::DeploySettingsGuard guard(DistinctKeys());
    // XOR with zero gives the key byte itself, so nine zero bytes print the key and show where it
    // wraps: index 8 uses key byte 8 % 8 = 0.
    std::vector<std::uint8_t> data(9, 0x00);
    auto out = SBCODE::ScrambleBuffer(data);
    EXPECT_EQ(out.data(), data.data());  // in place
    // The key constant's bytes in little-endian order, then byte 0 again.
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x11}));
    // XOR with the same key twice cancels out. One function therefore serves for both scrambling
    // and restoring.
    SBCODE::ScrambleBuffer(data);
    EXPECT_EQ(data, std::vector<std::uint8_t>(9, 0x00));
}

TEST(ScrambleTest, EachScramblerUsesItsOwnKey) {
    test::DeploySettingsGuard guard(DistinctKeys());
    std::string file("\xF0\xF0", 2);
    std::string http = file;
    SBCODE::ScrambleBytes(file);
    HttpScramble::ScrambleBytes(http);
    // 0xF0 ^ 0x11 = 0xE1 and 0xF0 ^ 0x22 = 0xD2 for the file key. With the HTTP key, 0xF0 ^ 0x08 =
    // 0xF8 and 0xF0 ^ 0x07 = 0xF7.
    EXPECT_EQ(file, "\xE1\xD2");
    EXPECT_EQ(http, "\xF8\xF7");
    EXPECT_EQ(HttpScramble::encryption(), DeploySettings::KeyFromConstant(0x0102030405060708ULL));
    EXPECT_EQ(SBCODE::encryptionFile(), DeploySettings::KeyFromConstant(0x8877665544332211ULL));
}

// Gives each test a folder of its own under the system's temporary folder, named after the test so
// that tests of this fixture do not meet in one place. Write puts input files there and returns
// their path for the call under test.
class ScrambleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quendra_net_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An earlier run that was cut short may have left the folder behind, and stray files would
        // upset the test that counts directory entries.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, std::string_view bytes) {
        const auto path = (dir_ / name).string();
        // Binary mode keeps "\n" and zero bytes as they are on every platform. The stream is a
        // temporary, destroyed at the end of this statement, so the file is flushed and closed
        // before the path is handed out.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(ScrambleFileTest, ScramblesOverItselfAndBack) {
    test::DeploySettingsGuard guard(DistinctKeys());
    const std::string original = "local x = 1\nreturn x\n";
    const auto path = Write("main.lua", original);

    ASSERT_TRUE(SBCODE::ScrambleFile(path));
    auto scrambled = SBCODE::ReadFileBytes(path);
    ASSERT_TRUE(scrambled);
    // The expected bytes come from the in-memory scrambler, which ties the file form to the same
    // key and to a start at key byte 0.
    std::string expected = original;
    SBCODE::ScrambleBytes(expected);
    EXPECT_EQ(std::string(scrambled->begin(), scrambled->end()), expected);

    // Scrambling the same file again must restore it, and that works only if the first pass kept
    // every byte and the length.
    ASSERT_TRUE(SBCODE::ScrambleFile(path));
    auto restored = SBCODE::ReadFileBytes(path);
    ASSERT_TRUE(restored);
    EXPECT_EQ(std::string(restored->begin(), restored->end()), original);
    // Exactly one entry, main.lua, may remain; a leftover temp file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary left behind";
}

// The scrambled bytes go to a temp file renamed over the original: a link to the old file keeps
// the old bytes, as it would not if the file were rewritten in place.
TEST_F(ScrambleFileTest, WritesATempFileAndRenamesIt) {
    test::DeploySettingsGuard guard(DistinctKeys());
    const std::string original = "return 1\n";
    const auto path = Write("main.lua", original);
    const auto link = (dir_ / "link.lua").string();
    // A hard link is a second name for the same file data. Replacing main.lua by a rename moves
    // that name to new data, while link.lua goes on naming the old.
    std::filesystem::create_hard_link(path, link);
    ASSERT_TRUE(SBCODE::ScrambleFile(path));
    std::string expected = original;
    SBCODE::ScrambleBytes(expected);
    EXPECT_EQ(test::ReadFile(path), expected);
    EXPECT_EQ(test::ReadFile(link), original);
}

TEST_F(ScrambleFileTest, FailuresAreLoggedAndTheOriginalKept) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& path)> arrange;  // answers the path to scramble
        const char* line;                                            // after the path
        // Tells whether the target should exist after the failure: the absent file must not be
        // created, and the folder must not be removed.
        bool targetExists;
    };
    const std::string original = "local kept = true\n";
    const Case cases[] = {
        {"a missing file", [](const std::string& p) { return p + ".absent"; }, " is read error", false},
        {"a folder", [this](const std::string&) { return dir_.string(); }, " is read error", true},
        // The temp file's place is taken by a folder that is not empty: the write cannot start.
        {"the temp file cannot be written",
         [](const std::string& p) {
             // The suffix has to match the temp name ScrambleFile uses, otherwise the write would
             // succeed and the case would fail. The inner "busy" folder is what makes the blocking
             // folder non-empty.
             std::filesystem::create_directories(p + ".scramble-tmp/busy");
             return p;
         },
         " is write error", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuild the folder for each case, so that main.lua is fresh and nothing an earlier case
        // arranged remains.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const auto path = Write("main.lua", original);
        const std::string target = c.arrange(path);
        LogCapture log;
        EXPECT_FALSE(SBCODE::ScrambleFile(target));
        // The logged line is the path as passed in, followed directly by the case's text, hence
        // the leading space in those texts.
        EXPECT_TRUE(log.Contains(target + c.line));
        // The check is on main.lua even when the target was another path, so a failure may not
        // touch a neighbouring file either.
        EXPECT_EQ(test::ReadFile(path), original);
        EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
    }
}

TEST_F(ScrambleFileTest, ReadFileBytes) {
    // An empty file is a successful read with no bytes. It differs from the nullopt that a missing
    // file or a folder gives.
    EXPECT_EQ(SBCODE::ReadFileBytes(Write("empty", "")), std::vector<std::uint8_t>{});
    // The explicit length is needed because the content starts with a zero byte, at which a plain
    // C string would end.
    EXPECT_EQ(SBCODE::ReadFileBytes(Write("two", std::string("\0\xFF", 2))), (std::vector<std::uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(SBCODE::ReadFileBytes((dir_ / "absent").string()), std::nullopt);
    EXPECT_EQ(SBCODE::ReadFileBytes(dir_.string()), std::nullopt);
}

// Scripts scramble files of the data folder only, and read files of the game's folders only.
TEST(ScriptFileTest, ScriptsReachOnlyTheGamesOwnFolders) {
    test::DeploySettingsGuard guard(DistinctKeys());
    test::TempDir dir;
    Application::SetProfile(DeviceProfile{RuntimePlatform::Android, dir.str(), dir / "app.apk", ""});
    // The data path depends on the profile set just above, so it is asked for afterwards. Names
    // are appended to it without a separator, so it has to end in one.
    const std::string data = Util::DataPath();
    std::filesystem::create_directories(data + "lua");
    const std::string inside = data + "lua/a.txt", outside = dir / "outside.txt";
    for (const auto& path : {inside, outside}) std::ofstream(path, std::ios::binary) << "abc";
    LuaState lua;
    open_net(lua);
    struct Case {
        std::string call;
        std::string result;  // "nil", "false", "true" or the bytes
        const char* log;     // a line the call logs, or ""
    };
    // The dotted path begins with the data folder's own text but climbs out of it, so comparing
    // prefixes without resolving ".." would let it through. Scrambling the inside file comes last,
    // because the first case expects to read it as plain "abc".
    const Case cases[] = {
        {"ReadFileBytes('" + inside + "')", "abc", ""},
        {"ReadFileBytes('" + outside + "')", "nil", "ReadFileBytes: not a file of the game's folders: "},
        {"ReadFileBytes('" + data + "lua/../../outside.txt')", "nil", "ReadFileBytes: not a file of the game's folders: "},
        {"ReadFileBytes('" + data + "')", "nil", "ReadFileBytes: not a file of the game's folders: "},
        {"ScrambleFile('" + outside + "')", "false", "ScrambleFile: not a file of the data folder: "},
        {"ScrambleFile('" + data + "lua/../../outside.txt')", "false", "ScrambleFile: not a file of the data folder: "},
        {"ScrambleFile('" + inside + "')", "true", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        LogCapture log;
        // The chunk turns the answer into text so that one string comparison serves all cases: nil
        // becomes 'nil', a boolean becomes 'true' or 'false', and file bytes stay as they are.
        auto r = lua.DoString("local v = Quendra.SBCODE." + c.call + " return v == nil and 'nil' or tostring(v)");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r[0].ToString(), c.result);
        // An empty expectation starts with the terminating zero, so the log check is skipped for
        // calls that should succeed.
        if (*c.log) {
            EXPECT_TRUE(log.ContainsPart(c.log));
        }
    }
    // The return values alone would not show a refused call that had still written, so the outside
    // file's bytes are read again.
    EXPECT_EQ(test::ReadFile(outside), "abc");
    std::string scrambled = "abc";
    SBCODE::ScrambleBytes(scrambled);
    EXPECT_EQ(test::ReadFile(inside), scrambled);
    // Mixed case is accepted: 6a is 'j' and 6B is 'k'. Text that is not hex comes back to the
    // script as nil instead of raising an error.
    EXPECT_EQ(lua.DoString("return Quendra.SBCODE.HexToBytes('6a6B')")[0].ToString(), "jk");
    EXPECT_TRUE(lua.DoString("return Quendra.SBCODE.HexToBytes('zz')")[0].IsNil());
}

TEST(HexTest, BytesToHex) {
    // Digits are upper case and each byte takes two of them, so 0x0A gives "0A" with its leading
    // zero.
    EXPECT_EQ(SBCODE::BytesToHex(std::vector<std::uint8_t>{0x0A, 0xFF}), "0AFF");
    EXPECT_EQ(SBCODE::BytesToHex(std::string_view("\x00\x10\xab", 3)), "0010AB");
    EXPECT_EQ(SBCODE::BytesToHex(std::span<const std::uint8_t>{}), "");
}

TEST(HexTest, HexToBytes) {
    struct Case {
        const char* text;
        // nullopt stands for rejected text, as opposed to the empty vector that empty text gives.
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    // The odd length in "ABC" gives 3 / 2 = 1 byte and the last digit is dropped. "+1" and " 1"
    // are there because common number parsers accept a sign or leading blanks, which must be
    // refused here.
    const Case cases[] = {
        {"", std::vector<std::uint8_t>{}},
        {"0AFF", std::vector<std::uint8_t>{0x0A, 0xFF}},
        {"0aff", std::vector<std::uint8_t>{0x0A, 0xFF}},
        {"ABC", std::vector<std::uint8_t>{0xAB}},  // length is text length / 2
        {"0G", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SBCODE::HexToBytes(c.text), c.bytes);
    }
}

TEST(FileNameTest, CheckFileNameLegitimate) {
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    // The Unicode cases need real UTF-8 decoding. U+00A0 and U+0085 are spaces when properly
    // encoded, but the lone bytes 0xA0 and 0x85 are malformed and must stay. 0xC0 0xA0 is an
    // overlong form of the ASCII space, so a lax decoder would wrongly remove it.
    const Case cases[] = {
        {"base64 keeps plus and equals", "ab/c+d/e==", "abc+de=="},
        {"every forbidden character", "a\\b/c:d*e?f\"g<h>i|j", "abcdefghij"},
        {"ascii whitespace", " a\tb\nc\rd\ve\ff ", "abcdef"},
        {"unicode spaces", "a\u00A0b\u3000c\u2028d\u0085e", "abcde"},
        {"other unicode kept", "caf\u00E9\u4E2D", "caf\u00E9\u4E2D"},
        {"malformed bytes kept", "a\x85\xA0z", "a\x85\xA0z"},
        {"overlong space kept", "a\xC0\xA0z", "a\xC0\xA0z"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SBCODE::CheckFileNameLegitimate(c.in), c.out);
    }
}

}  // namespace
}  // namespace quendra
