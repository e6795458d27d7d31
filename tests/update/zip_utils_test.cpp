// ZipUtils: entry names and order, callbacks, refusals and failures of Zip, and unpacking.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/zip_reader.h"
#include "support/engine_fixture.h"
#include "tests/update/zip_test_archives.h"
#include "update/zip_utils.h"

namespace quendra {
namespace {
namespace fs = std::filesystem;

// Records every call; refuses the entries named in `refuse`, runs `onPre` first.
struct Recorder : ZipUtils::ZipCallback, ZipUtils::UnzipCallback {
    // One log for all callbacks, in the order they arrive, so a single comparison checks order,
    // number and names.
    std::vector<std::string> calls;
    // Filled by OnPostZip only; unpacking leaves it empty.
    std::vector<ZipUtils::ZipEntry> posted;
    std::set<std::string> refuse;
    std::function<void(const ZipUtils::ZipEntry&)> onPre;

    // The name is logged before the answer is given, so a refused entry still shows as a "pre"
    // without a "post". As onPre runs inside the callback, a test can change the disk between the
    // announcement of an entry and its reading.
    bool Pre(const char* what, const ZipUtils::ZipEntry& e) {
        if (onPre) onPre(e);
        calls.push_back(std::string(what) + " " + e.name);
        return refuse.count(e.name) == 0;
    }
    bool OnPreZip(const ZipUtils::ZipEntry& e) override { return Pre("pre", e); }
    void OnPostZip(const ZipUtils::ZipEntry& e) override {
        calls.push_back("post " + e.name);
        posted.push_back(e);
    }
    bool OnPreUnzip(const ZipUtils::ZipEntry& e) override { return Pre("pre", e); }
    void OnPostUnzip(const ZipUtils::ZipEntry& e) override { calls.push_back("post " + e.name); }
    void OnFinished(bool result) override { calls.push_back(result ? "finished true" : "finished false"); }
};

// Gives each test a small tree, a folder "A" with two files and a subfolder "B" plus a file beside
// it, and captures the log. Tests pack into out.zip and unpack below "u" in the same temporary
// folder.
class ZipUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir / "A/X", "xx");
        test::WriteFile(dir / "A/Y", "yyy");
        test::WriteFile(dir / "A/B/Z", "z");
        test::WriteFile(dir / "top.txt", "top");
    }
    std::string zip() const { return dir / "out.zip"; }
    // An archive that cannot be opened gives the same empty list as an archive without entries; a
    // test expecting no entries must check the opening separately.
    std::vector<std::string> Entries() const {
        auto reader = ZipReader::Open(zip());
        return reader ? reader->EntryNames() : std::vector<std::string>{};
    }
    test::TempDir dir;
    LogCapture log;
};

// A folder is announced before its content and reported done after it, so "A/" has the first "pre"
// and the last "post". Files come before subfolders, both in the archive and in the calls.
TEST_F(ZipUtilsTest, FolderFilesBeforeSubfolders) {
    Recorder r;
    ASSERT_TRUE(ZipUtils::Zip({dir / "A"}, zip(), "", &r));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A/", "A/X", "A/Y", "A/B/", "A/B/Z"}));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"pre A/", "pre A/X", "post A/X", "pre A/Y", "post A/Y", "pre A/B/",
                                                 "pre A/B/Z", "post A/B/Z", "post A/B/", "post A/",
                                                 "finished true"}));
    for (const auto& e : r.posted) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.isDirectory, e.name.back() == '/');
        EXPECT_EQ(e.size, e.name == "A/Y" ? 3u : e.name == "A/X" ? 2u : e.name == "A/B/Z" ? 1u : 0u);
        // The tree was written moments ago, so the entry time must be close to now, in seconds.
        EXPECT_NEAR(static_cast<double>(e.time), static_cast<double>(std::time(nullptr)), 60);
    }
}

TEST_F(ZipUtilsTest, TopLevelFileRoundTrip) {
    ASSERT_TRUE(ZipUtils::Zip({dir / "top.txt", dir / "A"}, zip(), "secret", nullptr));
    // A file passed directly is stored with a leading slash, while entries of a passed folder
    // start with the folder's name. Unpacking must still place "/top.txt" below the target folder,
    // as checked further down.
    EXPECT_EQ(Entries().front(), "/top.txt");
    EXPECT_FALSE(ZipReader::Open(zip())->Read("/top.txt")) << "encrypted";

    Recorder r;
    ASSERT_TRUE(ZipUtils::UnzipFile(zip(), dir / "u", "secret", &r));
    EXPECT_EQ(test::ReadFile(dir / "u/top.txt"), "top");
    EXPECT_EQ(test::ReadFile(dir / "u/A/B/Z"), "z");
    // Directory entries are announced but only files are reported written.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"pre /top.txt", "post /top.txt", "pre A/", "pre A/X", "post A/X",
                                                 "pre A/Y", "post A/Y", "pre A/B/", "pre A/B/Z", "post A/B/Z",
                                                 "finished true"}));
}

TEST_F(ZipUtilsTest, PasswordHoldsForFilesOfAnyAge) {
    // The password check byte must follow the entry's time, not the file's own.
    fs::last_write_time(dir / "A/X", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    // One file lies 400 days back and the other 5 hours ahead, so the password has to work on both
    // sides of the current time.
    fs::last_write_time(dir / "A/Y", fs::file_time_type::clock::now() + std::chrono::hours(5));
    ASSERT_TRUE(ZipUtils::Zip({dir / "A"}, zip(), "secret", nullptr));
    ASSERT_TRUE(ZipUtils::UnzipFile(zip(), dir / "u", "secret", nullptr));
    EXPECT_EQ(test::ReadFile(dir / "u/A/X"), "xx");
    EXPECT_EQ(test::ReadFile(dir / "u/A/Y"), "yyy");
}

// Refusing an entry is a choice and not a failure: Zip still answers true. Refusing a folder also
// drops what is in it, so without "A/B/" there is no "A/B/Z".
TEST_F(ZipUtilsTest, RefusedEntriesAreLeftOut) {
    struct Case {
        const char* name;
        std::set<std::string> refuse;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"folder with everything in it", {"A/B/"}, {"A/", "A/X", "A/Y"}},
        {"one file", {"A/X"}, {"A/", "A/Y", "A/B/", "A/B/Z"}},
        {"the top folder: an empty archive", {"A/"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.refuse = c.refuse;
        EXPECT_TRUE(ZipUtils::Zip({dir / "A"}, zip(), "", &r));
        // Needed for the last case, where Entries() would be empty for an unreadable archive as
        // well.
        ASSERT_TRUE(ZipReader::Open(zip()));
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(r.calls.back(), "finished true");
    }
}

TEST_F(ZipUtilsTest, FailuresAnswerFalseAndLeaveNoArchive) {
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        std::function<void(const ZipUtils::ZipEntry&)> onPre;
        const char* tag;
    };
    const std::string y = dir / "A/Y";
    const Case cases[] = {
        {"missing path after a good one", {dir / "top.txt", dir / "nothing"}, nullptr, "[ZipUtility.ZipFile]: "},
        // A file of a folder that cannot be added fails the folder and the whole archive.
        {"file vanishing inside a folder", {dir / "A"},
         [y](const ZipUtils::ZipEntry& e) {
             // The file goes after it was announced and before it is packed, so the failure arises
             // in the middle of the folder.
             if (e.name == "A/Y") fs::remove(y);
         },
         "[ZipUtility.ZipFile]: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // An archive already at the target must be gone as well after a failure, not left there
        // looking like the result.
        test::WriteFile(zip(), "an older archive");
        // Puts the file back in case an earlier case removed it.
        test::WriteFile(y, "yyy");
        Recorder r;
        r.onPre = c.onPre;
        EXPECT_FALSE(ZipUtils::Zip(c.paths, zip(), "", &r));
        EXPECT_EQ(r.calls.back(), "finished false");
        // The end is reported once, even when the failure starts inside a folder.
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "finished false"), 1);
        // By then top.txt in the first case, and A/X in the second, have been packed.
        EXPECT_GE(r.posted.size(), 1u) << "earlier entries were written";
        EXPECT_FALSE(fs::exists(zip()));
        EXPECT_TRUE(log.ContainsPart(c.tag));
    }
    Recorder r;
    // Without a target path nothing is announced, but the end is still reported.
    EXPECT_FALSE(ZipUtils::Zip({dir / "A"}, "", "", &r));
    EXPECT_EQ(r.calls, std::vector<std::string>{"finished false"});
}

TEST_F(ZipUtilsTest, UnzipFailures) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string password;
        std::string notWritten;
    };
    // In the first case "f" is unpacked as a file, so the folder that "f/x.txt" needs cannot be
    // made.
    const Case cases[] = {
        {"a file where a folder is needed", {{"f", "x"}, {"f/x.txt", "x"}}, "", "u/f/x.txt"},
        {"wrong password", {{"w.txt", "w"}}, "nope", "u/w.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        fs::remove_all(dir / "u");
        // A case with a password gets an archive encrypted with "right", which "nope" does not
        // open; the other case gets a plain one.
        test::MakeArchive(zip(), c.entries, c.password.empty() ? "" : "right");
        Recorder r;
        EXPECT_FALSE(ZipUtils::UnzipFile(zip(), dir / "u", c.password, &r));
        EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "finished false"), 1);
        EXPECT_TRUE(log.ContainsPart("[ZipUtility.UnzipFile]: "));
        EXPECT_FALSE(fs::exists(dir.path / c.notWritten));
    }
    // One recorder collects three calls: a null stream, an empty target folder and an archive of
    // zero bytes. Each adds a single "finished false" and announces no entry.
    Recorder r;
    EXPECT_FALSE(ZipUtils::UnzipFile(static_cast<std::istream*>(nullptr), dir / "u", "", &r));
    EXPECT_FALSE(ZipUtils::UnzipFile(zip(), "", "", &r));
    test::WriteFile(zip(), "");
    EXPECT_FALSE(ZipUtils::UnzipFile(zip(), dir / "u", "", &r));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"finished false", "finished false", "finished false"}));
}

// An entry pointing outside the target is logged and passed over, and the call still succeeds with
// the others. The folders "f/g" are made although the archive has no entries for them.
TEST_F(ZipUtilsTest, UnzipSkipsEscapingEntriesAndMakesMissingFolders) {
    test::MakeArchive(zip(), {{"ok.txt", "k"}, {"../../evil.txt", "e"}, {"f/g/x.txt", "x"}});
    Recorder r;
    EXPECT_TRUE(ZipUtils::UnzipFile(zip(), dir / "u", "", &r));
    EXPECT_EQ(r.calls.back(), "finished true");
    EXPECT_EQ(test::ReadFile(dir / "u/ok.txt"), "k");
    EXPECT_EQ(test::ReadFile(dir / "u/f/g/x.txt"), "x");
    // From "u", two steps up lead to the parent of the temporary folder, which is where the file
    // would have landed.
    EXPECT_FALSE(fs::exists(dir.path.parent_path() / "evil.txt"));
    EXPECT_TRUE(log.Contains("[ZipUtility.UnzipFile]: " + zip() + ": ../../evil.txt: the entry lies outside " +
                             (dir / "u") + ", skipped"));
}

TEST_F(ZipUtilsTest, UnzipSkipsRefusedAndReadsEveryForm) {
    test::MakeArchive(zip(), {{"a.txt", "a"}, {"b.txt", "b"}}, "pw");
    const std::string bytes = test::ReadFile(zip());
    std::istringstream stream(bytes);
    // The same archive is read by path, from memory and from a stream. The stream serves one round
    // only, so it needs no rewinding.
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        std::string out = dir / ("u" + std::to_string(form));
        Recorder r;
        r.refuse = {"b.txt"};
        bool ok = form == 0   ? ZipUtils::UnzipFile(zip(), out, "pw", &r)
                  : form == 1 ? ZipUtils::UnzipFile(std::as_bytes(std::span(bytes)), out, "pw", &r)
                              : ZipUtils::UnzipFile(&stream, out, "pw", &r);
        EXPECT_TRUE(ok);
        EXPECT_EQ(test::ReadFile(out + "/a.txt"), "a");
        EXPECT_FALSE(fs::exists(out + "/b.txt"));
        EXPECT_EQ(r.calls, (std::vector<std::string>{"pre a.txt", "post a.txt", "pre b.txt", "finished true"}));
    }
}

}  // namespace
}  // namespace quendra
