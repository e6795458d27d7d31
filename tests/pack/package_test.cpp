// `quendra-pack package`: the packaged content installs, through the extraction service, into
// exactly the data folder it was packed from.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/zip_reader.h"
#include "framework/app_const.h"
#include "tests/pack/pack_runner.h"

namespace quendra {
namespace {
namespace fs = std::filesystem;
using test::RunPack;

std::string Bytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator repeat quickly. The result
        // is a letter from A to T: seed 1 becomes 1015568748, whose top byte is 60, and 60 % 20 =
        // 0 gives 'A'. Unsigned overflow wraps, so a given seed yields the same bytes on each run.
        s[i] = static_cast<char>('A' + (seed >> 24) % 20);
    }
    return s;
}

const test::Tree& DataFolder() {
    // Built once and used both to write the source folder and to compute the expected digests. It
    // mixes nested folders, root files and an empty file, and the differing seeds keep contents
    // apart.
    static const test::Tree tree = {
        {"version.txt", "37\n"},
        {"loader.txt", "data/lua.temp"},
        {"assetBundle.txt", "{}"},
        {"data/lua.temp", Bytes(40000, 1)},
        {"data/sub/deep/a.bin", Bytes(3000, 2)},
        {"Resources/ui/atlas.png", Bytes(5000, 3)},
        {"Resources/empty.txt", ""},
        {"Audio/bgm.wav", Bytes(7000, 4)},
        {"notes.txt", "root file"},
    };
    return tree;
}

// Gives each test a fresh source folder and builtin folder below the temp folder, next to the
// device data folder that InstallTest prepares.
class PackageTest : public test::InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        test::WriteTree(dir.path / "src", DataFolder());
        // Content is rarely packed the minute it was written.
        for (auto& e : fs::recursive_directory_iterator(dir.path / "src"))
            fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(30));
        test::WriteFile(dir / "builtin/Scenes/main.scene.json", "{}");
    }
    std::string src() const { return dir / "src"; }
    std::string builtin() const { return dir / "builtin"; }

    // The first-run extraction: the five list files, then the archives of "zip.txt".
    bool Install(const fs::path& content) {
        // copy_file without options throws when the target exists, so a second Install in one test
        // needs an emptied data folder. `installed` is joined by plain concatenation and must end
        // with a separator.
        for (const std::string& name : AppConst::CopyFiles) fs::copy_file(content / name, installed + name);
        return Unpack(content, test::Lines(test::ReadFile((content / "zip.txt").string())));
    }
};

TEST_F(PackageTest, FolderRoundTrip) {
    auto r = RunPack({"package", "--data", src(), "--builtin", builtin(), "--out", dir / "app"});
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path content = dir.path / "app/StreamingAssets";
    EXPECT_TRUE(fs::is_regular_file(dir.path / "app/builtin/Scenes/main.scene.json"));

    auto archives = test::Lines(test::ReadFile((content / "zip.txt").string()));
    // Audio has no archive named after it, yet its file must still be listed and installed, which
    // the checks below cover.
    EXPECT_EQ(archives, (std::vector<std::string>{"data_1.zip", "Resources_1.zip", "root_1.zip"}));
    // Compared as sets because directory order is unspecified. Equality also proves that no stray
    // file is left in the content folder.
    std::set<std::string> packaged;
    for (auto& e : fs::directory_iterator(content)) packaged.insert(e.path().filename().string());
    std::set<std::string> expected(AppConst::CopyFiles.begin(), AppConst::CopyFiles.end());
    expected.insert(archives.begin(), archives.end());
    EXPECT_EQ(packaged, expected);

    // Every file is listed with its digest; the two descriptions of the package are not content.
    auto listed = test::ParseFilesList(test::ReadFile((content / "files.txt").string()));
    // The size is checked before the loop because listed[path] inserts an empty digest for a
    // missing path; that entry then fails the comparison.
    EXPECT_EQ(listed.size(), DataFolder().size());
    for (const auto& [path, bytes] : DataFolder()) EXPECT_EQ(listed[path], Util::md5(bytes)) << path;

    auto data = ZipReader::Open((content / "data_1.zip").string());
    ASSERT_TRUE(data);
    // Names are relative to "data", with folder entries ahead of the files.
    EXPECT_EQ(data->EntryNames(), (std::vector<std::string>{"sub/", "sub/deep/", "lua.temp", "sub/deep/a.bin"}));
    EXPECT_FALSE(data->Read("lua.temp")) << "encrypted";
    EXPECT_TRUE(data->Read("lua.temp", std::string(ArchivePassword::kDefault)));

    ASSERT_TRUE(Install(content));
    ExpectInstalled(test::ReadFile((content / "files.txt").string()));
    // The archives were copied into the data folder for unpacking and must be gone once extraction
    // has finished.
    for (const auto& name : archives) EXPECT_FALSE(fs::exists(installed + name)) << name;
    EXPECT_EQ(r.output.find(ArchivePassword::kDefault), std::string::npos);
}

TEST_F(PackageTest, ApkRoundTrip) {
    auto r = RunPack({"package", "--builtin", builtin(), "--data", src(), "--out", dir / "out/app.apk"});
    ASSERT_EQ(r.status, 0) << r.output;
    auto apk = ZipReader::Open(dir / "out/app.apk");
    ASSERT_TRUE(apk);
    EXPECT_TRUE(apk->Has("builtin/Scenes/main.scene.json"));
    // Entries keep their "assets/" prefix when written below the temp folder, so this is where the
    // content lands.
    const fs::path content = dir.path / "assets";
    for (const std::string& entry : apk->EntryNames()) {
        if (!entry.starts_with("assets/")) continue;
        // Read without a password: the APK's own entries are not encrypted, while the archives
        // stored inside it still need theirs.
        auto bytes = apk->Read(entry);
        ASSERT_TRUE(bytes) << entry;
        test::WriteFile((dir.path / entry).string(), *bytes);
    }
    EXPECT_FALSE(fs::exists(dir / "out/app.apk.content")) << "staging removed";
    ASSERT_TRUE(Install(content));
    ExpectInstalled(test::ReadFile((content / "files.txt").string()));
}

TEST_F(PackageTest, LargeFoldersSplitIntoSeveralArchives) {
    // Two files of 9 MiB join the small ones in "data". The test fixes that they end up in two
    // archives, not where the size limit lies.
    test::WriteFile(dir / "src/data/big1.bin", Bytes(9u << 20, 5));
    test::WriteFile(dir / "src/data/big2.bin", Bytes(9u << 20, 6));
    auto r = RunPack({"package", "--data", src(), "--builtin", builtin(), "--out", dir / "app"});
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path content = dir.path / "app/StreamingAssets";
    auto archives = test::Lines(test::ReadFile((content / "zip.txt").string()));
    // Numbering starts again at 1 for each group, and a group's archives stay together in the
    // list.
    EXPECT_EQ(archives, (std::vector<std::string>{"data_1.zip", "data_2.zip", "Resources_1.zip", "root_1.zip"}));
    ASSERT_TRUE(Install(content));
    ExpectInstalled(test::ReadFile((content / "files.txt").string()));
}

TEST_F(PackageTest, DeployPasswordTravelsWithThePackage) {
    test::WriteFile(dir / "deploy.json", R"({"archive_password": "ozone", "aes_key_text": "Kx7dR2vLx9TbW4kZ"})");
    auto r = RunPack({"package", "--data", src(), "--builtin", builtin(), "--out", dir / "app", "--deploy",
                      dir / "deploy.json"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("ozone"), std::string::npos) << "the password is never printed";
    // The deploy file is copied unchanged into the packaged builtin folder.
    EXPECT_EQ(test::ReadFile(dir / "app/builtin/QuendraDeploy.json"), test::ReadFile(dir / "deploy.json"));
    const fs::path content = dir.path / "app/StreamingAssets";

    EXPECT_FALSE(Install(content)) << "the default password does not open them";
    // The failed attempt has already copied the list files, and Install would throw on finding
    // them again.
    fs::remove_all(installed);
    fs::create_directories(installed);
    // Has to precede the second Install, which unpacks with the password in force. TearDown resets
    // it for later tests.
    ASSERT_TRUE(ArchivePassword::Set("ozone"));
    ASSERT_TRUE(Install(content));
    ExpectInstalled(test::ReadFile((content / "files.txt").string()));
}

TEST_F(PackageTest, BuiltinDeploySettingsDecideThePassword) {
    // No --deploy is given in the first run, so the password must come from this file in the
    // builtin folder.
    test::WriteFile(dir / "builtin/QuendraDeploy.json", R"({"archive_password": "ozone"})");
    auto r = RunPack({"package", "--data", src(), "--builtin", builtin(), "--out", dir / "app"});
    ASSERT_EQ(r.status, 0) << r.output;
    auto data = ZipReader::Open(dir / "app/StreamingAssets/data_1.zip");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->Read("lua.temp", "ozone"));

    test::WriteFile(dir / "deploy.json", R"({"archive_password": "other"})");
    // The builtin settings still say "ozone" while --deploy says "other", so the run is refused.
    // Its separate output folder keeps the first package out of the result.
    r = RunPack({"package", "--data", src(), "--builtin", builtin(), "--out", dir / "app2", "--deploy",
                 dir / "deploy.json"});
    EXPECT_EQ(r.status, 2) << "the shell would read another password than the archives carry";
    EXPECT_EQ(r.output.find("other"), std::string::npos);
    // Neither of the conflicting passwords may appear in the error message.
    EXPECT_EQ(r.output.find("ozone"), std::string::npos);
}

TEST_F(PackageTest, RefusedArguments) {
    test::WriteFile(dir / "typo.json", R"({"archive_pasword": "ozone"})");
    test::WriteFile(dir / "number.json", R"({"archive_password": 12345})");
    // Has the other two root description files, so version.txt is the one missing from that trio.
    test::WriteTree(dir.path / "noversion", {{"loader.txt", ""}, {"assetBundle.txt", ""}});
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"misspelt deploy entry", {"--data", src(), "--deploy", dir / "typo.json"}},
        {"password not a string", {"--data", src(), "--deploy", dir / "number.json"}},
        {"missing deploy file", {"--data", src(), "--deploy", dir / "none.json"}},
        {"data without version.txt", {"--data", dir / "noversion"}},
        {"unknown option", {"--data", src(), "--zip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared arguments are valid, leaving the case's own arguments as the cause of the
        // refusal.
        std::vector<std::string> args = {"package", "--builtin", builtin(), "--out", dir / "app"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunPack(args);
        EXPECT_EQ(r.status, 2) << r.output;
        // typo.json holds "ozone" under the misspelt name, so the complaint may name the entry but
        // not print its value.
        EXPECT_EQ(r.output.find("ozone"), std::string::npos);
    }
}

}  // namespace
}  // namespace quendra
