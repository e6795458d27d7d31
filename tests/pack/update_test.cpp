// `quendra-pack update`: the update server's tree — the file list and files for the full update,
// and quick packs that bring an installed version to the new one.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/zip_reader.h"
#include "tests/pack/pack_runner.h"

namespace quendra {
namespace {
namespace fs = std::filesystem;
using test::RunPack;

// The two trees differ in three places: version.txt, the bytes of data/lua.temp and the added
// icon. The other files are equal in both, so a quick pack that carries one of them fails the
// entry check below.
const test::Tree kV36 = {
    {"version.txt", "36"},
    {"loader.txt", "data/lua.temp"},
    {"assetBundle.txt", "{}"},
    {"data/lua.temp", "old scripts"},
    {"data/same.temp", "unchanged"},
    {"Resources/ui/old.png", "old picture"},
};
const test::Tree kV37 = {
    {"version.txt", "37"},
    {"loader.txt", "data/lua.temp"},
    {"assetBundle.txt", "{}"},
    {"data/lua.temp", "new scripts"},
    {"data/same.temp", "unchanged"},
    {"Resources/ui/old.png", "old picture"},
    {"Resources/ui/new/icon.png", "new picture"},
};

class UpdateTest : public test::InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        test::WriteTree(dir.path / "v36", kV36);
        test::WriteTree(dir.path / "v37", kV37);
    }
    // The from and to arguments are folder names under dir, not full paths. Output always goes to
    // tree(), so repeated calls in one test build on the same server tree. The status is not
    // checked here; the caller has to do it.
    test::PackResult Update(const std::string& from, const std::string& to, bool quick) {
        std::vector<std::string> args = {"update", "--from", dir / from, "--to", dir / to, "--out", tree()};
        if (quick) args.push_back("--quick");
        return RunPack(args);
    }
    // There is no trailing slash, so callers add "/" themselves, whereas names are appended
    // straight to `installed`.
    std::string tree() const { return dir / "tree"; }
};

TEST_F(UpdateTest, FullUpdateTree) {
    auto r = Update("v36", "v37", false);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(test::ReadFile(tree() + "/version.txt"), "37");
    auto listed = test::ParseFilesList(test::ReadFile(tree() + "/files.txt"));
    // Seven entries, as many as kV37 holds. With the loop finding those seven paths, there is no
    // room for files.txt or quickList.txt to list themselves.
    EXPECT_EQ(listed.size(), kV37.size());
    for (const auto& [path, bytes] : kV37) {
        SCOPED_TRACE(path);
        EXPECT_EQ(listed[path], Util::md5(bytes));
        EXPECT_EQ(test::ReadFile(tree() + "/" + path), bytes);
    }
    EXPECT_TRUE(fs::is_regular_file(tree() + "/quickList.txt")) << "the shell fails an update without it";
    EXPECT_EQ(test::ReadFile(tree() + "/quickList.txt"), "");
    // A pack folder is named new version first, then old. Passing --from without --quick must not
    // create one.
    EXPECT_FALSE(fs::exists(tree() + "/37_36"));
}

TEST_F(UpdateTest, QuickPackBringsTheOldVersionUp) {
    auto r = Update("v36", "v37", true);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(test::ReadFile(tree() + "/quickList.txt"), "37_36");
    const fs::path pack = tree() + "/37_36";
    auto archives = test::Lines(test::ReadFile((pack / "quick.txt").string()));
    // There is one archive for each changed top-level folder, and root_1.zip takes the files that
    // lie directly in the tree. This is a vector comparison, so the order of the lines in
    // quick.txt counts too.
    EXPECT_EQ(archives, (std::vector<std::string>{"data_1.zip", "Resources_1.zip", "root_1.zip"}));

    // Only what changed travels, plus the new list so the installed one stays true.
    std::set<std::string> packed;
    for (const auto& name : archives) {
        auto zip = ZipReader::Open((pack / name).string());
        ASSERT_TRUE(zip) << name;
        // The archive name goes in front so that the comparison also catches an entry packed into
        // the wrong archive.
        for (const auto& entry : zip->EntryNames()) packed.insert(name + ":" + entry);
    }
    // Entry names are relative to the archive's folder: data/lua.temp becomes lua.temp in
    // data_1.zip. Folders on the way to a new file get entries of their own, even ui/, which
    // version 36 already had.
    EXPECT_EQ(packed, (std::set<std::string>{"data_1.zip:lua.temp", "Resources_1.zip:ui/",
                                             "Resources_1.zip:ui/new/", "Resources_1.zip:ui/new/icon.png",
                                             "root_1.zip:files.txt", "root_1.zip:version.txt"}));

    // A device at 36 (its files and list from the 36 tree) downloads the pack and unpacks it.
    ASSERT_EQ(RunPack({"update", "--to", dir / "v36", "--out", dir / "tree36"}).status, 0);
    test::WriteTree(installed, kV36);
    // The 36 list comes from a separate output folder, because writing it to tree() would replace
    // the 37 list that the later checks read.
    fs::copy_file(dir / "tree36/files.txt", installed + "files.txt");
    ASSERT_TRUE(Unpack(pack, archives));
    ExpectInstalled(test::ReadFile(tree() + "/files.txt"));
    EXPECT_EQ(test::ReadFile(installed + "files.txt"), test::ReadFile(tree() + "/files.txt"));
    // Unpacking has to remove the downloaded archives from the installed folder once their
    // contents are in place.
    for (const auto& name : archives) EXPECT_FALSE(fs::exists(installed + name));
}

TEST_F(UpdateTest, QuickListKeepsEarlierPacksOnce) {
    test::WriteTree(dir.path / "v35", {{"version.txt", "35"}, {"data/lua.temp", "older"}});
    ASSERT_EQ(Update("v36", "v37", true).status, 0);
    ASSERT_EQ(Update("v35", "v37", true).status, 0);
    // This repeats the first pair. 37_36 must neither appear twice nor move behind 37_35, and the
    // list has no newline at its end.
    ASSERT_EQ(Update("v36", "v37", true).status, 0);
    EXPECT_EQ(test::ReadFile(tree() + "/quickList.txt"), "37_36\n37_35");
    EXPECT_TRUE(fs::is_regular_file(tree() + "/37_35/quick.txt"));
}

TEST_F(UpdateTest, RefusedArguments) {
    // This tree has content but no version.txt, so the version is the only thing missing.
    test::WriteTree(dir.path / "nov", {{"data/x", "x"}});
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    test::WriteTree(dir.path / "blank", {{"version.txt", "38"}, {"Resources/ui/new icon.png", "x"}});
    const Case cases[] = {
        // The shell would ask for "new+icon.png", which web servers read literally.
        {"a name with a blank", {"update", "--to", dir / "blank", "--out", tree()}},
        {"quick without --from", {"update", "--to", dir / "v37", "--out", tree(), "--quick"}},
        {"not newer", {"update", "--from", dir / "v37", "--to", dir / "v36", "--out", tree(), "--quick"}},
        {"no version.txt", {"update", "--to", dir / "nov", "--out", tree()}},
        {"no --out", {"update", "--to", dir / "v37"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = RunPack(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
    }
    // The status alone does not tell the user which file to rename, so the message has to contain
    // the offending path.
    EXPECT_NE(RunPack({"update", "--to", dir / "blank", "--out", tree()}).output.find("Resources/ui/new icon.png"),
              std::string::npos);
    // 36_37 is the name the "not newer" case would have given its pack, going from 37 to 36.
    EXPECT_FALSE(fs::exists(tree() + "/36_37"));
    // The cases that name an output share one tree, so a single look after the loop shows that
    // they were refused before a list was written.
    EXPECT_FALSE(fs::exists(tree() + "/files.txt"));
}

}  // namespace
}  // namespace quendra
