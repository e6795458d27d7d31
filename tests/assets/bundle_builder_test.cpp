/*
 * Runs the bundle builder on a small source tree and reads back what it wrote: the bundle files
 * and the table that lists them. Source folders such as "UI_Main" become bundles with lower-case
 * names, and a folder ending in "_hd" yields a second variant of its base bundle. The failure
 * cases each start from a good build and check that a refused one leaves the earlier output as it
 * was. The last test sends the same sources through the packer program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "assets/sample_content.h"
#include "engine/render/texture2d.h"

namespace quendra::test {
namespace {

class BundleBuilderTest : public SampleContentTest {};

TEST_F(BundleBuilderTest, WritesBundlesAndTheTable) {
    WriteSamples();
    auto r = Build();
    EXPECT_EQ(r.written, (std::vector<std::string>{"atlas_common", "ui_main"}));
    auto table = nlohmann::json::parse(ReadFile(out / "assetBundle.txt"));
    auto ui = table["ResInfo"]["ui_main"];
    EXPECT_EQ(ui["AssetName"], "ui_main");
    EXPECT_EQ(ui["SubAsset"],
              nlohmann::json({"UI_MainPanel", "Bg01", "bgm", "Panel_Mat", "readme", "TitleFont"}));
    EXPECT_EQ(ui["DependenciesAsset"], nlohmann::json({"atlas_common"}));
    EXPECT_EQ(table["ResInfo"]["atlas_common"]["SubAsset"], nlohmann::json({"common"}));
    EXPECT_EQ(table["AtlasList"], nlohmann::json({"atlas_common"}));
    // A bundle can stand in more than one list: ui_main is here for its template and below for its
    // texture.
    EXPECT_EQ(table["UIObjList"], nlohmann::json({"ui_main"}));
    EXPECT_EQ(table["TexList"], nlohmann::json({"ui_main"}));
    EXPECT_TRUE(table["SpineList"].empty());
    EXPECT_TRUE(table["SpriteList"].empty());
}

TEST_F(BundleBuilderTest, HighDefinitionFolderReplacesFilesItHas) {
    WriteSamples();
    // Only this one file is in the high-definition folder, at twice the size. The variant must
    // take it and fill in the rest from the base folder.
    Source("UI_Main_hd/Bg01.png", Png(8, 4));
    auto r = Build();
    EXPECT_EQ(r.written, (std::vector<std::string>{"atlas_common", "ui_main", "ui_main_hd"}));
    auto hd = AssetBundle::LoadFromFile(BundlePath("ui_main_hd"));
    auto sd = AssetBundle::LoadFromFile(BundlePath("ui_main"));
    ASSERT_TRUE(hd && sd);
    EXPECT_EQ(hd->name(), "ui_main") << "both variants answer to the bundle's name";
    EXPECT_EQ(hd->manifest()["variant"], "hd");
    EXPECT_EQ(hd->LoadAsset<Texture2D>("Bg01")->width(), 8);
    EXPECT_EQ(sd->LoadAsset<Texture2D>("Bg01")->width(), 4);
    EXPECT_EQ(hd->GetAllAssetNames(), sd->GetAllAssetNames()) << "the other files come from the base folder";
    auto table = nlohmann::json::parse(ReadFile(out / "assetBundle.txt"));
    // The variant gets a file of its own but no entry in the table, which knows the bundle only by
    // its base name.
    EXPECT_FALSE(table["ResInfo"].contains("ui_main_hd"));
}

TEST_F(BundleBuilderTest, RefusesBrokenSourcesAndKeepsThePreviousBuild) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* expect;  // part of the error
    };
    // Each case writes one bad file into a good source tree. The cycle arises because ui_main
    // already depends on atlas_common, so pointing the atlas back at ui_main closes the ring.
    const Case cases[] = {
        {"damaged PNG", "UI_Main/Bg01.png", "garbage", "Bg01.png"},
        {"WAVE without data", "UI_Main/bgm.wav", std::string("RIFF\x04\0\0\0WAVE", 12), "bgm.wav"},
        {"template not an object", "UI_Main/UI_MainPanel.json", "[1, 2]", "UI_MainPanel.json"},
        {"unknown dependency", "UI_Main/bundle.src.json", R"({"dependencies": ["nope"], "assets": []})", "nope"},
        {"dependency cycle", "Atlas_Common/bundle.src.json", R"({"dependencies": ["ui_main"], "assets": []})", "cycle"},
        {"file outside the folder", "UI_Main/bundle.src.json", R"({"assets": ["../Atlas_Common/common.png"]})",
         "leaves the folder"},
        {"missing file", "UI_Main/bundle.src.json", R"({"assets": ["nothere.png"]})", "missing"},
        {"repeated asset name", "UI_Main/bundle.src.json", R"({"assets": ["Bg01.png", {"file": "readme.txt", "name": "Bg01"}]})",
         "repeats"},
        {"sprite outside its atlas", "Atlas_Common/common.atlas.json",
         R"({"texture": "common.png", "sprites": [{"name": "big", "x": 40, "y": 0, "width": 32, "height": 8}]})", "outside"},
        {"high-definition folder alone", "Lonely_hd/a.png", Png(1, 1), "without its bundle folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are emptied for each case; otherwise the bad file of the previous case
        // would stay and could cause the error instead.
        std::filesystem::remove_all(src.path);
        std::filesystem::remove_all(out.path);
        WriteSamples();
        Build();
        // The bytes of the good build are kept for comparison, because a failed build must neither
        // replace nor shorten the existing bundle.
        std::string before = ReadFile(BundlePath("ui_main"));
        Source(c.file, c.bytes);
        auto r = BuildAssetBundles(src.str(), out.str(), "k");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
        EXPECT_EQ(ReadFile(BundlePath("ui_main")), before);
        // A failed build must not leave a half-written temporary file beside the bundle either.
        EXPECT_FALSE(std::filesystem::exists(BundlePath("ui_main.tmp")));
    }
}

// The packer program itself, when the build made it.
TEST_F(BundleBuilderTest, PackerCommandBuildsTheSameBundles) {
    std::string packer = std::string(QUENDRA_BIN_DIR) + "/quendra-pack";
    if (!std::filesystem::exists(packer)) GTEST_SKIP() << "quendra-pack not built";
    WriteSamples();
    std::string cmd = packer + " bundles '" + src.str() + "' '" + out.str() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto b = AssetBundle::LoadFromFile(BundlePath("ui_main"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAsset<Texture2D>("Bg01")->width(), 4);
    EXPECT_FALSE(b->keyFingerprint().empty());
    // The output folder is left out, which is a usage error with status 2. On POSIX std::system
    // returns the wait status, which holds the exit code in its second byte, hence the shift by 8.
    EXPECT_EQ(std::system((packer + " bundles '" + src.str() + "' > /dev/null 2>&1").c_str()) >> 8, 2);
}

}  // namespace
}  // namespace quendra::test
