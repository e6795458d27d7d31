/*
 * Parses the JSON table of asset bundles and checks what lookups return and how bad input is
 * reported. Parsing gives either a table or an error text, while reading from a path gives neither
 * when the file is missing or empty. Lookups return a pointer: null means the bundle is unknown or
 * has no lists, and an empty vector means it is known but has nothing in that list. The last test
 * fills a table through SetData instead of text.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "resources/asset_bundle_table.h"
#include "support/engine_fixture.h"

namespace quendra::test {
namespace {

// Holds one entry with filled lists, one with empty lists and one null entry. "Extra" is a key the
// table has no use for, with a value of another type, and must not fail the parse. TexList is left
// out on purpose for the check on its absence.
const char* kTable = R"({
  "ResInfo": {
    "ui_main": {"AssetName": "ui_main", "SubAsset": ["UI_MainPanel"], "DependenciesAsset": ["atlas_common_1"]},
    "atlas_common_1": {"AssetName": "atlas_common_1", "SubAsset": [], "DependenciesAsset": []},
    "broken": null
  },
  "AtlasList": ["atlas_common_1"], "SpriteList": [], "UIObjList": ["ui_main"], "SpineList": [],
  "Extra": 5
})";

TEST(AssetBundleTable, LookupsAreExactAndKnowEmptyLists) {
    auto read = ParseAssetBundleTable(kTable);
    ASSERT_TRUE(read.table) << read.error;
    const AssetBundleTable& t = *read.table;
    // ASSERT stops the test here, because the next line dereferences the pointer. GetRefName gives
    // the DependenciesAsset list and GetAssetName the SubAsset list.
    ASSERT_NE(t.GetRefName("ui_main"), nullptr);
    EXPECT_EQ(*t.GetRefName("ui_main"), std::vector<std::string>{"atlas_common_1"});
    EXPECT_EQ(*t.GetAssetName("ui_main"), std::vector<std::string>{"UI_MainPanel"});
    EXPECT_EQ(t.GetRefName("UI_Main"), nullptr) << "callers lower-case first";
    ASSERT_NE(t.GetAssetName("atlas_common_1"), nullptr) << "an empty list is still a known bundle";
    EXPECT_TRUE(t.GetAssetName("atlas_common_1")->empty());
    EXPECT_EQ(t.GetAssetName("broken"), nullptr) << "a null entry has no lists";
    EXPECT_EQ(t.GetAssetName("nope"), nullptr);
    EXPECT_EQ(t.AtlasList, std::vector<std::string>{"atlas_common_1"});
    EXPECT_FALSE(t.TexList.has_value()) << "TexList stays absent unless the file has it";
}

TEST(AssetBundleTable, TexListIsReadWhenPresent) {
    // The other lists are missing from this text, which must not be an error.
    auto read = ParseAssetBundleTable(R"({"ResInfo": {}, "TexList": ["uitexture_bg01"]})");
    ASSERT_TRUE(read.table);
    ASSERT_TRUE(read.table->TexList);
    EXPECT_EQ(*read.table->TexList, std::vector<std::string>{"uitexture_bg01"});
}

TEST(AssetBundleTable, TextOfTheWrongShapeIsAnErrorNotATable) {
    struct Case {
        const char* name;
        const char* text;
        const char* expect;  // part of the error
    };
    // Just a fragment of each message is compared. For a nested value it is the dotted path, such
    // as ResInfo.a.SubAsset. The last case has no ResInfo at all and must still blame AtlasList.
    const Case cases[] = {
        {"not JSON", "{ResInfo", "not JSON"},
        {"an array", "[1]", "JSON object"},
        {"ResInfo not an object", R"({"ResInfo": []})", "ResInfo"},
        {"SubAsset of numbers", R"({"ResInfo": {"a": {"SubAsset": [1]}}})", "ResInfo.a.SubAsset"},
        {"AtlasList a string", R"({"AtlasList": "x"})", "AtlasList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = ParseAssetBundleTable(c.text);
        EXPECT_FALSE(read.table);
        EXPECT_NE(read.error.find(c.expect), std::string::npos) << read.error;
    }
}

TEST(AssetBundleTable, MissingOrEmptyFileGivesNoTableAndNoError) {
    TempDir dir;
    WriteFile(dir / "empty.txt", "");
    for (const std::string& path : {dir / "absent.txt", dir / "empty.txt"}) {
        auto read = ReadAssetBundleTable(path);
        EXPECT_FALSE(read.table);
        // The empty error is how a caller tells a file that is not there from one that is
        // malformed.
        EXPECT_TRUE(read.error.empty());
    }
    // The same reader gives a table once the file has text, so the empty results above come from
    // the files and not from the reader.
    WriteFile(dir / "t.txt", kTable);
    EXPECT_TRUE(ReadAssetBundleTable(dir / "t.txt").table);
}

TEST(AssetBundleTable, SetDataKeepsTheFirstEntryAndLogsOnce) {
    AssetBundleTable t;
    AssetBundleInfo first, second;
    first.SetData("a", {"First"}, {}, true);
    second.SetData("a", {"Second"}, {"dep"}, false);
    // The capture starts before both calls, so a message logged for the first, valid entry would
    // raise the count to 2.
    LogCapture log;
    t.SetData("a", first);
    t.SetData("a", second);
    EXPECT_EQ(*t.GetAssetName("a"), std::vector<std::string>{"First"});
    EXPECT_EQ(log.Count("记录的表格数据发生错误"), 1u);
}

}  // namespace
}  // namespace quendra::test
