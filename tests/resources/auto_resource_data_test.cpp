/*
 * Loads single bundles through AutoResourceData and checks which file is chosen, which assets come
 * out, and how failures and unloading behave. The order of calls matters: sources are packed, the
 * table is edited if the test needs that, pool().initialize() runs, and the load then gets
 * pool().table(). The data object works with the manager's pool, so a bundle already resident
 * there is not loaded again. The choice between plain and HD files follows a static flag that
 * tests set directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "resources/auto_resource_data.h"
#include "resources/resource_fixture.h"

namespace quendra::test {
namespace {

class AutoResourceDataTest : public ResourceTest {
protected:
    // A bundle "ui_main" with a texture, a material and a panel template.
    void PackUiMain() {
        // The bundle name is in mixed case here, while the table lists it as "ui_main". Tests use
        // both spellings to load it.
        Bundle("UI_Main", {{"Bg01.png", Png(4, 2)},
                           {"Mat.mat.json", R"({"shader": "Unlit/Texture"})"},
                           {"UI_MainPanel.json", Template("UI_MainPanel")}});
        Pack();
    }
    // Creates the data object directly instead of through the pool's CheckAndLoadAB, so the test
    // decides when it loads and can look at the object itself.
    AutoResourceDataPtr NewData(bool resident = false) {
        auto d = std::make_shared<AutoResourceData>();
        d->init(&pool(), resident, Ref<AutoResourceManager>(mgr));
        return d;
    }
    AutoResourcePool& pool() { return mgr->pool(); }
    AutoResourceManager* mgr = nullptr;
    void SetUp() override {
        ResourceTest::SetUp();
        // The manager exists before a test has packed its bundles, so tests call
        // pool().initialize() themselves afterwards. pool() must not be used before this line.
        mgr = Manager(false);
    }
};

TEST_F(AutoResourceDataTest, BundleFileResolutionPrefersHdThenTheDataFolder) {
    struct Case {
        const char* name;
        bool hd;
        std::vector<std::string> files;  // "data:x" or "pack:x"
        const char* expect;              // "" for none
    };
    // In HD mode the variant outranks the folder: with pack:x_hd and data:x present, the packaged
    // HD file wins. The folder order, data before packaged, decides between files of the same
    // variant.
    const Case cases[] = {
        {"HD with both variants", true, {"data:x_hd", "data:x"}, "data:x_hd"},
        {"HD with only the plain file", true, {"data:x"}, "data:x"},
        {"HD variant in the packaged folder wins over a plain data file", true, {"pack:x_hd", "data:x"}, "pack:x_hd"},
        {"normal mode never takes HD", false, {"data:x_hd", "data:x"}, "data:x"},
        {"normal mode with only HD finds nothing", false, {"data:x_hd", "pack:x_hd"}, ""},
        {"data folder before packaged", false, {"pack:x", "data:x"}, "data:x"},
        {"packaged when the data folder lacks it", false, {"pack:x"}, "pack:x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are emptied for each case, as a file left from the previous one could be
        // found instead.
        std::filesystem::remove_all(DataFolder() + "Resources");
        std::filesystem::remove_all(PackagedFolder() + "Resources");
        auto where = [&](const std::string& f) {
            // Both prefixes are five characters long, so substr(5) turns "data:x_hd" and
            // "pack:x_hd" into "x_hd".
            return (f.rfind("data:", 0) == 0 ? DataFolder() : PackagedFolder()) + "Resources/" + f.substr(5);
        };
        for (const auto& f : c.files) WriteFile(where(f), "x");
        AutoResourceConst::isHD = c.hd;
        auto got = AutoResourceData::ResolveBundleFile("x");
        if (std::string(c.expect).empty())
            EXPECT_FALSE(got);
        else
            EXPECT_EQ(got.value_or("none"), where(c.expect));
    }
}

TEST_F(AutoResourceDataTest, HdModeLoadsTheHdVariantsAssets) {
    Bundle("UI_Main", {{"Bg01.png", Png(4, 2)}});
    // The HD picture is 8 wide and the plain one 4, so the width alone tells which file was
    // opened.
    Source("UI_Main_hd/Bg01.png", Png(8, 4));
    Pack();
    pool().initialize();
    for (bool hd : {false, true}) {
        AutoResourceConst::isHD = hd;
        auto d = NewData();
        ASSERT_TRUE(d->LoadAsset("UI_Main", pool().table()));
        EXPECT_EQ(d->GetResByName<Texture2D>("Bg01")->width(), hd ? 8 : 4);
        // Releases the bundle and its assets before the next pass loads the same name in the other
        // variant.
        d->UnLoadBundle(true);
    }
}

TEST_F(AutoResourceDataTest, LoadsEverySubAssetUnderItsExactName) {
    PackUiMain();
    pool().initialize();
    auto d = NewData();
    // Case is ignored when the bundle is looked up, but not for the assets inside it, as "bg01"
    // shows below.
    ASSERT_TRUE(d->LoadAsset("UI_Main", pool().table()));
    EXPECT_EQ(d->m_BundleName, "UI_Main") << "kept as the caller gave it";
    EXPECT_TRUE(d->GetResByName<Texture2D>("Bg01"));
    EXPECT_TRUE(d->GetResByName<Material>("Mat"));
    EXPECT_FALSE(d->GetResByName<Texture2D>("bg01")) << "asset names are exact";
    EXPECT_FALSE(d->GetResByName<Material>("Bg01")) << "a texture asked as a material is null";
}

TEST_F(AutoResourceDataTest, MissingSubAssetLogsOneLineAndTheLoadStillSucceeds) {
    PackUiMain();
    // Adds a name to the table that the packed bundle does not contain. The remaining assets must
    // still load.
    EditTable([](nlohmann::json& t) { t["ResInfo"]["ui_main"]["SubAsset"].push_back("Ghost"); });
    pool().initialize();
    LogCapture log;
    auto d = NewData();
    EXPECT_TRUE(d->LoadAsset("ui_main", pool().table()));
    EXPECT_EQ(log.Count("assetbundle name = ui_main subname = Ghostis error"), 1u);
    EXPECT_TRUE(d->GetResByName<Texture2D>("Bg01"));
}

TEST_F(AutoResourceDataTest, ResidentBundleIsNotLoadedTwice) {
    PackUiMain();
    pool().initialize();
    // The last argument makes the bundle resident, which is the state the two loads below have to
    // notice.
    auto resident = pool().CheckAndLoadAB("ui_main", std::nullopt, true);
    ASSERT_TRUE(resident->Bundle());
    const size_t loaded = LoadedBundleCount();

    // The upper-case spelling must still match the resident entry. False means here that nothing
    // was loaded, not that the bundle is unusable.
    EXPECT_FALSE(NewData()->LoadAsset("UI_MAIN", pool().table()));
    int calls = 0;
    // Starts as true so that the false checked below can only come from the callback. The test
    // keeps no pointer to the data object, and the callback must arrive all the same.
    bool result = true;
    NewData()->LoadAssetAsync("ui_main", pool().table(), std::nullopt, [&](bool ok) {
        ++calls;
        result = ok;
    });
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(LoadedBundleCount(), loaded);
}

TEST_F(AutoResourceDataTest, FailuresReportFalse) {
    PackUiMain();
    struct Case {
        const char* name;
        const char* bundle;
        bool withTable;
        const char* log;  // part of the one line logged, "" for none
    };
    // A missing bundle file fails without a log line, while a missing table is reported. In the
    // second case the bundle file exists, so the table is the sole cause.
    const Case cases[] = {
        {"no bundle file", "uitexture_none", true, ""},
        {"no table", "ui_main", false, "table is not loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads the table afresh for each case, since a case may drop it on the next line.
        pool().initialize();
        if (!c.withTable) pool().SetTable(std::nullopt);
        LogCapture log;
        auto d = NewData();
        EXPECT_FALSE(d->LoadAsset(c.bundle, pool().table()));
        EXPECT_FALSE(d->Bundle());
        if (*c.log)
            EXPECT_TRUE(log.ContainsPart(c.log));
        else
            EXPECT_TRUE(log.Texts().empty());
    }
}

TEST_F(AutoResourceDataTest, BundleUnknownToTheTableIsNotLeftLoaded) {
    PackUiMain();
    // The bundle file stays on disk and just its table entry goes, so the load fails after a file
    // has been found. The loaded count must end where it began.
    EditTable([](nlohmann::json& t) { t["ResInfo"].erase("ui_main"); });
    pool().initialize();
    const size_t before = LoadedBundleCount();
    LogCapture log;
    auto d = NewData();
    EXPECT_FALSE(d->LoadAsset("ui_main", pool().table()));
    EXPECT_TRUE(log.ContainsPart("ui_main is not in the asset bundle table"));
    EXPECT_EQ(LoadedBundleCount(), before);
}

TEST_F(AutoResourceDataTest, AsyncLoadCompletesOnALaterFrameWithTypedSubAssets) {
    PackUiMain();
    pool().initialize();
    auto d = NewData();
    std::vector<bool> results;
    // The type limits the load to textures. Results are collected in a vector, so a callback that
    // ran twice by the time of the check would show as two entries.
    d->LoadAssetAsync("UI_Main", pool().table(), AssetType::Texture, [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty()) << "the file arrives on a later frame";
    // The file opens on a worker thread: wait on the hand-off, not for a number of frames.
    EXPECT_TRUE(FramesUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(d->GetResByName<Texture2D>("Bg01"));
    EXPECT_FALSE(d->GetRes("Mat")) << "typed loads skip assets of other kinds";
}

TEST_F(AutoResourceDataTest, UnloadKeepsOrEmptiesTheAssets) {
    PackUiMain();
    pool().initialize();
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "with assets" : "keeping assets");
        auto d = NewData();
        ASSERT_TRUE(d->LoadAsset("ui_main", pool().table()));
        // The test's own pointer keeps the texture object alive after the unload, so its
        // unloaded() state can still be read.
        auto tex = d->GetResByName<Texture2D>("Bg01");
        d->UnLoadBundle(all);
        EXPECT_EQ(tex->unloaded(), all);
        EXPECT_EQ(d->Bundle() != nullptr, !all) << "only the full unload drops the bundle reference";
        EXPECT_EQ(d->GetRes("Bg01") != nullptr, !all);
    }
}

TEST(AutoResourceConstTest, CheckMemoryStartsAt4500MB) {
    // The limit is inclusive: 4499 fails and 4500 passes. A device reporting 4096 MB falls below
    // it.
    for (auto [mb, expect] : {std::pair{4499, false}, {4500, true}, {4096, false}, {8192, true}}) {
        DeviceProfile p;
        p.systemMemorySize = mb;
        Application::SetProfile(p);
        EXPECT_EQ(AutoResourceConst::CheckMemory(), expect) << mb;
    }
}

}  // namespace
}  // namespace quendra::test
