// UpZipStruct: one archive into a folder — names kept inside it, failures reported and cleaned
// up, the three input forms alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "support/engine_fixture.h"
#include "tests/update/zip_test_archives.h"
#include "update/up_zip_struct.h"

namespace quendra {
namespace {
namespace fs = std::filesystem;
using test::MakeArchive;

// The tag opens the failure and skip lines these tests look for. The archive path follows it
// directly, so a changed space or colon breaks the exact matches below.
constexpr const char* kTag = "[ZipUtility.UnzipFile]: ";

// Keeps the progress calls in the order they came, as (fraction, index) pairs, so tests can
// compare whole sequences as well as the last call.
struct Progress {
    std::vector<std::pair<double, int>> calls;
    // The returned callback holds a pointer to this object, so the Progress has to outlive the
    // UnzipFile call and must not be moved in between.
    UpZipStruct::ProgressAction action() {
        return [this](double p, int i) { calls.emplace_back(p, i); };
    }
};

// The archive lies beside the output folder, not in it. Clearing out() between cases leaves the
// archive path alone, and an entry named "../evil.txt" would land in the temp folder, where a test
// can look for it.
class UpZipStructTest : public ::testing::Test {
protected:
    std::string archive() const { return dir / "a.zip"; }
    std::string out() const { return dir / "out"; }
    test::TempDir dir;
    LogCapture log;
};

TEST_F(UpZipStructTest, EntryNames) {
    // Written files are checked by content and forbidden ones by existence. The two lists have
    // different bases because an escaping entry would end up one level above the output folder.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool ok;
        std::vector<std::pair<std::string, std::string>> written;  // relative to the output folder
        std::vector<std::string> notWritten;  // relative to the temp folder
    };
    // A skipped entry does not fail the archive, so the escape cases still expect true; the clash
    // of a file with a folder is the one that expects false. "sub/../../evil.txt" goes down one
    // level and up two, which is the temp folder. The backslash name is looked for in two places:
    // above the output folder, if the backslash counts as a separator, and inside it under its
    // literal name.
    const Case cases[] = {
        {"folders ahead of their files", {{"a/", ""}, {"a/b/", ""}, {"a/b/c.txt", "C"}, {"top.txt", "T"}}, true,
         {{"a/b/c.txt", "C"}, {"top.txt", "T"}}, {}},
        {"leading slashes dropped", {{"/top.txt", "T"}, {"//lib/", ""}, {"//lib/x.txt", "X"}}, true,
         {{"top.txt", "T"}, {"lib/x.txt", "X"}}, {}},
        {"parent folder escape skipped, the rest written", {{"ok.txt", "K"}, {"../evil.txt", "E"}, {"z.txt", "Z"}},
         true, {{"ok.txt", "K"}, {"z.txt", "Z"}}, {"evil.txt"}},
        {"escape after descending skipped", {{"sub/", ""}, {"sub/../../evil.txt", "E"}}, true, {}, {"evil.txt"}},
        {"backslash escape skipped", {{"..\\evil.txt", "E"}}, true, {}, {"evil.txt", "out/..\\evil.txt"}},
        {"files without folder entries", {{"missing/f.txt", "F"}, {"a/b/c/d.txt", "D"}}, true,
         {{"missing/f.txt", "F"}, {"a/b/c/d.txt", "D"}}, {}},
        {"a file where a folder is needed", {{"x", "file"}, {"x/y.txt", "Y"}}, false, {{"x", "file"}}, {"out/x/y.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases both write top.txt with "T", so without this a leftover from one
        // could satisfy the next.
        fs::remove_all(out());
        log.Clear();
        MakeArchive(archive(), c.entries);
        Progress progress;
        // The last argument, here 4, is an index that comes back unchanged with the progress
        // calls.
        EXPECT_EQ(UpZipStruct::UnzipFile(archive(), out(), "", progress.action(), 4), c.ok);
        for (const auto& [rel, bytes] : c.written) EXPECT_EQ(test::ReadFile(out() + "/" + rel), bytes) << rel;
        for (const auto& rel : c.notWritten) EXPECT_FALSE(fs::exists(dir.path / rel)) << rel;
        // A failure still ends with a progress call of 1.0, so a caller waiting for the end of
        // this archive is not left hanging. The ASSERT guards back(), which is undefined on an
        // empty vector.
        if (!c.ok) {
            EXPECT_TRUE(log.ContainsPart(kTag));
            ASSERT_FALSE(progress.calls.empty());
            EXPECT_EQ(progress.calls.back(), std::make_pair(1.0, 4));
        }
    }
}

// Also covers a null progress action, which must be accepted.
TEST_F(UpZipStructTest, SkippedEntryIsLoggedByName) {
    MakeArchive(archive(), {{"../evil.txt", "E"}, {"good.txt", "G"}});
    EXPECT_TRUE(UpZipStruct::UnzipFile(archive(), out(), "", nullptr, 0));
    EXPECT_TRUE(log.Contains(std::string(kTag) + archive() + ": ../evil.txt: the entry lies outside " + out() +
                             ", skipped"));
    // One line in total: the good entry after the skipped one is written without logging anything.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(test::ReadFile(out() + "/good.txt"), "G");
}

TEST_F(UpZipStructTest, DamagedHeadersFailTheArchiveNamingIt) {
    // Both offsets count from the start of a header. An entry's CRC and flags are stored twice, in
    // its local header and in the central directory, so the same bytes are patched into both
    // copies.
    struct Case {
        const char* name;
        size_t localOffset, centralOffset;
        std::string bytes;
        const char* error;  // the end of the one error line
    };
    // The byte strings carry an explicit length because a plain C string would end at the first
    // zero byte, cutting "\x41\x00" to one byte. The last case has no central offset, so the two
    // headers contradict each other instead of being wrong together.
    const Case cases[] = {
        {"wrong CRC", 14, 16, std::string("\x01\x02\x03\x04", 4), ": data.bin: CRC error"},
        // libzip 1.7 leaks the entry's source when asked to open this; it must never be asked.
        {"strong encryption flag", 6, 8, std::string("\x41\x00", 2),
         ": data.bin: the entry's encryption method is not supported"},
        {"local header disagrees", 22, std::string::npos, std::string("\xff\xff\xff\x7f", 4),
         ": Zip archive inconsistent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out());
        // The installed file the entry would replace survives it.
        test::WriteFile(out() + "/data.bin", "old");
        log.Clear();
        MakeArchive(archive(), {{"data.bin", test::Pattern(3000)}}, "right");
        test::PatchFirstEntry(archive(), c.localOffset, c.centralOffset, c.bytes);
        Progress progress;
        EXPECT_FALSE(UpZipStruct::UnzipFile(archive(), out(), "right", progress.action(), 0));
        // Stops the test here when the count differs, since the next line indexes the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0].text;
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test. With the suffix test below it fixes both ends of the line.
        EXPECT_EQ(line.rfind(std::string(kTag) + archive(), 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(c.error)) << line;
        EXPECT_EQ(test::ReadFile(out() + "/data.bin"), "old");
        // A failed entry must not leave its temporary file next to the installed one.
        EXPECT_FALSE(fs::exists(out() + "/data.bin.part"));
    }
}

TEST_F(UpZipStructTest, PasswordsAndDamage) {
    // Large enough to span many 2048-byte chunks, so a failure can come after part of the output
    // has been produced.
    const std::string big = test::Pattern(200000);
    struct Case {
        const char* name;
        std::string password;  // used to unpack; the archive has "right"
        bool corrupt;
        bool ok;
    };
    const Case cases[] = {
        {"right password", "right", false, true},
        {"wrong password", "wrong", false, false},
        {"no password", "", false, false},
        {"damaged data", "right", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out());
        fs::create_directories(out());
        // What is already there survives an entry that cannot be read.
        test::WriteFile(out() + "/keep.txt", "old");
        log.Clear();
        // big.bin comes first and keep.txt second. When big.bin fails, keep.txt must still hold
        // "old", so a failure may not be followed by replacing later files.
        MakeArchive(archive(), {{"big.bin", big}, {"keep.txt", "new"}}, "right");
        if (c.corrupt) {
            // Opening for both reading and writing keeps the archive's content, where writing
            // alone would truncate it. The stream closes at the end of this block, which flushes
            // the three changed bytes before the archive is read.
            std::fstream f(archive(), std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(20000);
            f.put('\x5a').put('\xa5').put('\x00');
        }
        Progress progress;
        EXPECT_EQ(UpZipStruct::UnzipFile(archive(), out(), c.password, progress.action(), 1), c.ok);
        if (c.ok) {
            EXPECT_EQ(test::ReadFile(out() + "/big.bin"), big);
            EXPECT_EQ(test::ReadFile(out() + "/keep.txt"), "new");
        } else {
            EXPECT_TRUE(log.ContainsPart(kTag));
            EXPECT_FALSE(fs::exists(out() + "/big.bin")) << "a partly written file is removed";
            EXPECT_EQ(test::ReadFile(out() + "/keep.txt"), "old");
            EXPECT_EQ(progress.calls.back(), std::make_pair(1.0, 1));
        }
    }
}

// Input that cannot be opened as an archive gives exactly one progress call, the final 1.0, with
// no partial fractions before it.
TEST_F(UpZipStructTest, NotAnArchive) {
    struct Case {
        const char* name;
        std::string path;
        std::string output;
    };
    test::WriteFile(dir / "junk.zip", "this is not a zip archive at all");
    test::WriteFile(dir / "empty.zip", "");
    const Case cases[] = {
        {"missing file", dir / "none.zip", out()},
        {"empty file", dir / "empty.zip", out()},
        {"not a zip", dir / "junk.zip", out()},
        {"empty path", "", out()},
        {"empty output", dir / "junk.zip", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Progress progress;
        EXPECT_FALSE(UpZipStruct::UnzipFile(c.path, c.output, "", progress.action(), 2));
        ASSERT_EQ(progress.calls.size(), 1u);
        EXPECT_EQ(progress.calls[0], std::make_pair(1.0, 2));
    }
    // The log is not cleared inside the loop, so the line from the "empty file" case can still be
    // found here.
    EXPECT_TRUE(log.Contains(std::string(kTag) + (dir / "empty.zip") +
                             ": the archive is empty (0 bytes), not a ZIP archive"));
    Progress progress;
    // The cast selects the stream form. A null stream is an ordinary failure with the same single
    // closing call as the cases above.
    EXPECT_FALSE(UpZipStruct::UnzipFile(static_cast<std::istream*>(nullptr), out(), "", progress.action(), 3));
    EXPECT_EQ(progress.calls, (std::vector<std::pair<double, int>>{{1.0, 3}}));
}

// Small entries are inflated whole and large ones streamed: both sides of the limit, empty and
// stored-sized entries, with and without encryption, come out byte for byte.
TEST_F(UpZipStructTest, EntriesOfEverySizeComeOutExact) {
    // Three sizes bracket 1 MiB: 1048575, 1048576 and 1048577 bytes. 2048 is exactly one output
    // chunk, and 0 must still produce a file, because ReadFile is compared for that entry too.
    const size_t sizes[] = {0, 1, 2048, 100000, (1u << 20) - 1, 1u << 20, (1u << 20) + 1, 3u << 20};
    for (const char* password : {"", "pw"}) {
        SCOPED_TRACE(password);
        std::vector<std::pair<std::string, std::string>> entries;
        // The seed i + 3 differs per entry, so content written under the wrong name does not go
        // unnoticed.
        for (size_t i = 0; i < std::size(sizes); ++i)
            entries.emplace_back("e" + std::to_string(i) + ".bin", test::Pattern(sizes[i], static_cast<unsigned>(i + 3)));
        MakeArchive(archive(), entries, password);
        // Both password rounds use the same names and bytes, so files left by the first could hide
        // a failure in the second.
        fs::remove_all(out());
        Progress progress;
        ASSERT_TRUE(UpZipStruct::UnzipFile(archive(), out(), password, progress.action(), 0));
        for (const auto& [name, bytes] : entries) EXPECT_EQ(test::ReadFile(out() + "/" + name), bytes) << name;
    }
}

TEST_F(UpZipStructTest, FormsAgreeAndProgressGrows) {
    // 50000 bytes make (50000 + 2047) / 2048 = 25 chunks, and the one byte of small.txt makes one
    // more, so 26 progress calls are expected. The folder entry adds none.
    const std::string big = test::Pattern(50000, 7);
    MakeArchive(archive(), {{"d/", ""}, {"d/big.bin", big}, {"small.txt", "s"}}, "pw");
    const std::string bytes = test::ReadFile(archive());

    Progress fromPath, fromBytes, fromStream;
    ASSERT_TRUE(UpZipStruct::UnzipFile(archive(), out() + "/p", "pw", fromPath.action(), 0));
    // The span views the string without copying it, so bytes must stay alive and unchanged until
    // the call returns.
    ASSERT_TRUE(UpZipStruct::UnzipFile(std::as_bytes(std::span(bytes)), out() + "/b", "pw", fromBytes.action(), 0));
    std::istringstream stream(bytes);
    ASSERT_TRUE(UpZipStruct::UnzipFile(&stream, out() + "/s", "pw", fromStream.action(), 0));
    for (const char* form : {"/p", "/b", "/s"}) {
        EXPECT_EQ(test::ReadFile(out() + form + "/d/big.bin"), big) << form;
        EXPECT_EQ(test::ReadFile(out() + form + "/small.txt"), "s") << form;
    }

    // One call per 2048-byte chunk written, the archive bytes consumed so far growing towards 1.
    EXPECT_EQ(fromPath.calls.size(), (big.size() + 2047) / 2048 + 1);
    // Holds the previous fraction. Equal neighbours are allowed, since a chunk can be written
    // without more archive bytes being consumed.
    double last = 0;
    for (auto [p, index] : fromPath.calls) {
        EXPECT_GE(p, last);
        EXPECT_LE(p, 1.0);
        last = p;
    }
    // A success is not required to end at exactly 1.0, unlike a failure; the test asks just that
    // the last call lies well along.
    EXPECT_GT(last, 0.5);
    // The fractions are compared as exact doubles: the input form may not influence how consumed
    // bytes are counted.
    EXPECT_EQ(fromBytes.calls, fromPath.calls);
    EXPECT_EQ(fromStream.calls, fromPath.calls);
}

}  // namespace
}  // namespace quendra
