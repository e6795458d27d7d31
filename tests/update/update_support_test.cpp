// The published file list as the update reads it.
#include <gtest/gtest.h>

#include "update/update_support.h"

namespace quendra {
namespace {

using UpdateSupport::ParseFileList;

// Two different digests of valid form, 32 hexadecimal characters, so a test can tell which of two
// lines for one path was kept.
const std::string kA = "0123456789abcdef0123456789abcdef";
const std::string kB = "fedcba9876543210fedcba9876543210";

TEST(FileListTest, EntriesAndTheListToInstall) {
    // The parser gives two results that are checked side by side: the entries used for comparing,
    // and the text to install as the new list. They may differ in form, as the CR and upper-case
    // cases show.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> entries;  // path, md5
        std::string normalised;
    };
    // In the repeated-path case "a" first has kA and then kB. The result is a with kB, still ahead
    // of b, so the order of first appearance is kept while the value is replaced.
    const Case cases[] = {
        {"well formed: installed byte for byte", "a|" + kA + "\nb/c|" + kB + "\n", {{"a", kA}, {"b/c", kB}},
         "a|" + kA + "\nb/c|" + kB + "\n"},
        {"last line without a line feed is an entry", "a|" + kA + "\nversion.txt|" + kB,
         {{"a", kA}, {"version.txt", kB}}, "a|" + kA + "\nversion.txt|" + kB},
        {"blank lines dropped", "\na|" + kA + "\n \n\nb|" + kB + "\n", {{"a", kA}, {"b", kB}},
         "a|" + kA + "\nb|" + kB + "\n"},
        {"a repeated path keeps its last line, in its first place", "a|" + kA + "\nb|" + kB + "\na|" + kB + "\n",
         {{"a", kB}, {"b", kB}}, "a|" + kB + "\nb|" + kB + "\n"},
        {"CR LF: the digest is checked without the CR", "a|" + kA + "\r\n", {{"a", kA}}, "a|" + kA + "\r\n"},
        {"further fields kept, not part of the digest", "a|" + kA + "|123\n", {{"a", kA}}, "a|" + kA + "|123\n"},
        {"upper-case digest compared in lower case", "a|0123456789ABCDEF0123456789ABCDEF\n", {{"a", kA}},
         "a|0123456789ABCDEF0123456789ABCDEF\n"},
        {"empty list", "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = ParseFileList(c.text);
        EXPECT_EQ(list.error, "");
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& e : list.entries) got.emplace_back(e.path, e.md5);
        EXPECT_EQ(got, c.entries);
        EXPECT_EQ(list.normalised, c.normalised);
    }
}

// Nothing such a line names could be checked after its download.
TEST(FileListTest, LinesWithoutADigestRefuseTheList) {
    // The cases are a line without a bar, a digest too short, one that is empty, an empty path,
    // and 31 valid characters followed by "g", which has the right length but is not hexadecimal.
    const std::string cases[] = {
        "a|" + kA + "\nno-bar\n",
        "a|0123\n",
        "a|\n",
        "|" + kA + "\n",
        "a|" + kA.substr(0, 31) + "g\n",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        auto list = ParseFileList(text);
        EXPECT_NE(list.error, "");
        // One bad line empties the whole result, including the good first line of the first case,
        // so a caller cannot install part of a list.
        EXPECT_TRUE(list.entries.empty());
        EXPECT_EQ(list.normalised, "");
    }
    EXPECT_EQ(ParseFileList("a|" + kA + "\nb\n").error, "line 2 is not \"path|md5\"");
}

// The installed copy is read by the same rules, except that a bad line is skipped (a damaged copy
// only costs checks by MD5) and lines come as a file reader gives them, without the CR.
TEST(FileListTest, TheInstalledListSkipsBadLines) {
    // withoutBar counts lines with text but no '|'. A line that has the bar but a bad digest or an
    // empty path is dropped without being counted, and so are blank lines.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> entries;  // path, digest as kept
        std::size_t withoutBar;
    };
    const Case cases[] = {
        {"CR LF: the digest without the CR", "a|" + kA + "\r\nb|" + kB + "\r\n", {{"a", kA}, {"b", kB}}, 0},
        {"a line without '|' is skipped and counted", "a|" + kA + "\nno-bar\nb|" + kB + "\n",
         {{"a", kA}, {"b", kB}}, 1},
        {"a bad digest or an empty path is skipped", "a|0123\n|" + kA + "\nb|" + kB + "\n", {{"b", kB}}, 0},
        {"blank lines, CR-only lines", "\r\n\na|" + kA + "\n\r\n", {{"a", kA}}, 0},
        {"a repeated path keeps its last line", "a|" + kA + "\na|" + kB + "\n", {{"a", kB}}, 0},
        {"nothing readable", "x\ny\n", {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = ParseFileList(c.text, UpdateSupport::ListSource::Installed);
        EXPECT_EQ(list.error, "");
        std::vector<std::pair<std::string, std::string>> got;
        // The digest field is compared here, not md5 as above: it is the text kept from the line,
        // without the CR.
        for (const auto& e : list.entries) got.emplace_back(e.path, e.digest);
        EXPECT_EQ(got, c.entries);
        EXPECT_EQ(list.withoutBar, c.withoutBar);
    }
}

}  // namespace
}  // namespace quendra

namespace quendra {
namespace {

TEST(ArchiveListTest, QuickAndZipLists) {
    // refused tells "nothing refused" (no value) from "an empty name refused" (a value of ""),
    // which the zip rules need for an empty line.
    struct Case {
        const char* name;
        bool zip;  // "zip.txt" rules, else "quick.txt"
        std::string text;
        std::vector<std::string> names;
        std::optional<std::string> refused;
        std::size_t lines;
    };
    // The two forms count lines differently. The quick form leaves out blank lines and stops
    // counting at the refused name, giving 2 for "a.zip", "../x.zip", "b.zip". The zip form counts
    // the whole text, giving 3 for "a.zip", "", "b.zip" although it stops taking names at the
    // second line.
    const Case cases[] = {
        {"quick: trimmed, blank lines skipped", false, " a.zip \r\n\n\tb/c.zip", {"a.zip", "b/c.zip"}, {}, 2},
        {"quick: a name leaving the folder stops the list", false, "a.zip\n../x.zip\nb.zip", {"a.zip"}, "../x.zip", 2},
        {"quick: absolute name refused", false, "/etc/x", {}, "/etc/x", 1},
        // Its download would land beside the data folder, named like it.
        {"quick: a name for the data folder itself", false, "a.zip\n.\nb.zip", {"a.zip"}, ".", 2},
        {"zip: a name that folds to the data folder", true, "x/..\n", {}, "x/..", 1},
        {"zip: one CR dropped, no trimming", true, "a.zip\r\n b.zip\n", {"a.zip", " b.zip"}, {}, 2},
        {"zip: last line without a line feed", true, "a.zip\nb.zip", {"a.zip", "b.zip"}, {}, 2},
        {"zip: an empty line is refused after the names before it", true, "a.zip\n\nb.zip\n", {"a.zip"}, "", 3},
        {"zip: a name leaving the folder", true, "a/../../x.zip\n", {}, "a/../../x.zip", 1},
        {"zip: empty file", true, "", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "/data/" is the folder that names are resolved against: "a/../../x.zip" folds to a path
        // above it and is refused.
        const auto list = c.zip ? UpdateSupport::ParseZipList(c.text, "/data/")
                                : UpdateSupport::ParseQuickList(c.text, "/data/");
        EXPECT_EQ(list.names, c.names);
        EXPECT_EQ(list.refused, c.refused);
        EXPECT_EQ(list.lines, c.lines);
    }
}

TEST(ArchiveListTest, QuickPackListedOnALineOfItsOwn) {
    struct Case {
        std::string text;
        bool listed;
    };
    // The pack name must fill a line once blanks and the CR are trimmed. "v22" shows that a prefix
    // is not enough, and "v1 v2" that a word within a line is not either.
    const Case cases[] = {
        {"v1\r\n v2 \n", true}, {"v1\nv22\n", false}, {"v1 v2\n", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UpdateSupport::ListsQuickPack(c.text, "v2"), c.listed);
    }
}

}  // namespace
}  // namespace quendra
