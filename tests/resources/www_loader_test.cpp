// The remote loaders against a development server on loopback: the picture cache named by the
// address's MD5, the bundle cache by address and version, and which load reaches the callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "devserver/devserver_process.h"
#include "engine/assets/bundle_download_cache.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_library.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_components.h"
#include "resources/exports.h"
#include "resources/resource_fixture.h"
#include "resources/resources_setup.h"
#include "resources/www_atlas_helper.h"
#include "resources/www_prefab_helper.h"
#include "resources/www_texture_helper.h"

namespace quendra::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Packed as RGBA with red in the top byte, the layout Colour returns, so the two can be compared
// directly.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0x0000FFFFu;

// Colour of the pixel at (1, 0) (Png marks (0, 0) red), as RGBA.
uint32_t Colour(const Texture2D& t) {
    // The corner pixel is red in a blue picture too, so reading (0, 0) could not tell the two
    // apart.
    const Color c = t.GetPixel(1, 0);
    // Adding 0.5 rounds to the nearest step: 0.999 gives 255.2 and so 255, where plain truncation
    // of 254.7 would give 254. The unsigned result also keeps the shift by 24 from overflowing a
    // signed int.
    auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// Each test gets its own server process over a temporary www folder, and its own data folder from
// the base class, so request counts start at zero and both caches start empty.
class WWWLoaderTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // The templates used below name components such as UIAtlas and WWWTextureHelper by type,
        // so the types must be registered before anything is instantiated.
        RegisterUIComponents();
        RegisterResourceComponents();
        WriteFile(www / "red.png", Png(4, 2, kRed));
        WriteFile(www / "blue.png", Png(3, 3, kBlue));
        WriteFile(www / "slow.png", Png(2, 2, kRed));
        // Served like any other file, so the download succeeds and only the decoding fails.
        WriteFile(www / "broken.png", "not a picture");
        // One sprite, star, is enough to tell this atlas from an empty or wrong one; the callbacks
        // look it up by name.
        const json atlas = {{"components",
                             {{{"type", "UIAtlas"},
                               {"fields",
                                {{"atlasName", "remote"},
                                 {"sprites", {{{"name", "star"}, {"x", 0}, {"y", 0}, {"width", 2}, {"height", 2}}}}}}}}}};
        WriteFile(www / "remote_ui/RemoteAtlas.json", atlas.dump());
        WriteFile(www / "remote_ui/RemotePanel.json", json{{"name", "RemotePanel"}}.dump());
        // RemotePanel has no atlas component, which also makes it the template without an atlas.
        // The folder holds sources only, yet the tests request www/remote_ui itself and expect a
        // bundle in return.
        WriteFile(www / "remote_ui/bundle.src.json", json{{"assets", {"RemoteAtlas.json", "RemotePanel.json"}}}.dump());
        // The 300 ms delay on slow.png leaves time for another load to overtake it or for its
        // loader to be destroyed.
        server = std::make_unique<DevServerProcess>(
            json{{"www", www.str()}, {"routes", {{"/www/slow.png", {{"delay_ms", 300}}}}}});
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a server.
        ASSERT_TRUE(server->ok());
    }
    void TearDown() override {
        // The server stops before the base class takes down the engine state.
        server.reset();
        ResourceTest::TearDown();
    }

    std::string Url(const std::string& name) const { return server->base() + "www/" + name; }

    template <class T>
    T* Loader(bool active = true) {
        // The component is added while the object is still active and the object is switched off
        // afterwards, so an inactive loader is one that was set up normally and then disabled.
        GameObject* go = GameObject::Create("loader");
        T* loader = go->AddComponent<T>();
        if (!active) go->SetActive(false);
        return loader;
    }
    // Frames until the loader has no download left.
    void Settle(const WWWLoader* loader) { ASSERT_TRUE(FramesUntil([loader] { return !loader->downloading(); })); }

    // Requests logged after the first `since`, once at least `expected` more have come (the
    // loads have ended by then, so their requests are all in the log or on their way to it).
    size_t RequestsSince(size_t since, size_t expected) {
        // This is EXPECT because ASSERT cannot be used in a function that returns a value. The
        // exact count is returned, so a surplus request fails the caller's comparison just as a
        // lacking one does.
        EXPECT_TRUE(server->WaitForRequests(since + expected));
        return server->Requests().size() - since;
    }
    // With the error code a missing folder yields an empty list instead of an exception. Directory
    // order is unspecified, hence the sort.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(WWWHelper::WWWPath(), ec)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir www;
    std::unique_ptr<DevServerProcess> server;
};

TEST_F(WWWLoaderTest, PicturesAreCachedUnderTheMd5OfTheirAddress) {
    // One row of the table: the loads to make, and what the server, the cache folder and the
    // callback must have seen afterwards.
    struct Case {
        const char* name;
        std::vector<std::string> loads;  // one after the other, each to its end
        bool active;
        size_t requests;                 // reaching the server
        std::vector<std::string> cached;  // addresses with a cache file afterwards
        size_t callbacks;
    };
    // In the second row red.png is loaded twice: the first load makes the one request and the
    // second reads the file, giving 1 request, 1 file and 2 callbacks. In the fourth row the query
    // is part of the hashed address, so the same picture is fetched and kept twice.
    const Case cases[] = {
        {"first load downloads and keeps the file", {"red.png"}, true, 1, {"red.png"}, 1},
        {"second load reads the kept file", {"red.png", "red.png"}, true, 1, {"red.png"}, 2},
        {"two addresses, two files", {"red.png", "blue.png"}, true, 2, {"red.png", "blue.png"}, 2},
        {"another query is another address", {"red.png?a=1", "red.png?a=2"}, true, 2, {"red.png?a=1", "red.png?a=2"}, 2},
        {"inactive loader downloads nothing", {"red.png"}, false, 0, {}, 0},
        {"not a picture: no callback, no file", {"broken.png"}, true, 1, {}, 0},
        {"missing picture: no callback, no file", {"none.png"}, true, 1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t since = server->Requests().size();
        std::error_code ec;
        // remove_all deletes the folder as well as its contents, so it is made again before the
        // loader writes to it.
        fs::remove_all(WWWHelper::WWWPath(), ec);
        fs::create_directories(WWWHelper::WWWPath(), ec);
        auto* loader = Loader<WWWTextureHelper>(c.active);
        size_t calls = 0;
        for (const auto& name : c.loads) {
            // A null picture adds 100, so it cannot pass for a proper delivery: the largest count
            // expected here is 2.
            loader->Load([&](const std::shared_ptr<Texture2D>& t) { calls += t ? 1 : 100; }, Url(name));
            // Each load must end before the next begins, because a newer load on the same loader
            // supersedes the one before it.
            Settle(loader);
        }
        EXPECT_TRUE(static_cast<bool>(loader->mCallBack)) << "the callback is kept even when nothing is fetched";
        EXPECT_EQ(RequestsSince(since, c.requests), c.requests);
        std::vector<std::string> expected;
        for (const auto& name : c.cached) {
            // The cache name is the bare hash, 32 lower-case hex digits without an extension. It
            // is checked for its form and against the MD5 of the full address.
            const std::string file = WWWTextureHelper::CachePath(Url(name));
            const std::string stem = fs::path(file).filename();
            EXPECT_TRUE(std::regex_match(stem, std::regex("[0-9a-f]{32}")));
            EXPECT_EQ(stem, Util::md5(Url(name)));
            EXPECT_TRUE(DecodePng(ReadFile(file)).has_value()) << "kept as PNG";
            expected.push_back(stem);
        }
        // CacheFiles returns sorted names, so the expected ones need the same order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(CacheFiles(), expected) << "nothing else (no temp file) is left";
        EXPECT_EQ(calls, c.callbacks);
        // The kept callback refers to calls, a local of this iteration, so the loader has to go
        // before the iteration ends. Destruction takes effect within a frame, hence the single
        // frame run here.
        World::Get().Destroy(loader->gameObject());
        Frames(1);
    }
}

TEST_F(WWWLoaderTest, AKeptFileIsReadBackAndRewrittenAsPng) {
    const std::string url = Url("red.png");
    const std::string file = WWWTextureHelper::CachePath(url);
    // A kept file that differs from the server's picture, and is not PNG: only a read of the file
    // delivers blue, only a rewrite turns it into PNG.
    Texture2D blue("blue", 3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) blue.SetPixel(x, y, Color{0, 0, 1, 1});
    // JPEG is lossy, which is why the blue channel is compared with a threshold below and not for
    // equality.
    WriteFile(file, *blue.EncodeToJPG(100));
    auto* loader = Loader<WWWTextureHelper>();
    std::shared_ptr<Texture2D> got;
    loader->Load([&](const std::shared_ptr<Texture2D>& t) { got = t; }, url);
    Settle(loader);
    ASSERT_TRUE(got);
    // The server's red.png is 4 pixels wide and the kept picture 3, so the width alone tells where
    // the texture came from.
    EXPECT_EQ(got->width(), 3);
    EXPECT_GT(got->GetPixel(1, 1).b, 0.9f);
    // An empty request log shows that a readable file is used without asking the server.
    EXPECT_TRUE(server->Requests().empty());
    auto rewritten = DecodePng(ReadFile(file));
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(rewritten->width, 3);
}

// A file that fails to decode counts as no file: the picture is downloaded, delivered once and
// written over the damaged bytes.
TEST_F(WWWLoaderTest, AKeptFileThatNoLongerDecodesIsFetchedAgain) {
    const std::string url = Url("red.png");
    WriteFile(WWWTextureHelper::CachePath(url), "damaged");
    auto* loader = Loader<WWWTextureHelper>();
    std::vector<uint32_t> colours;
    loader->Load([&](const std::shared_ptr<Texture2D>& t) { colours.push_back(Colour(*t)); }, url);
    Settle(loader);
    // Comparing the whole list also shows that the failed decode caused no extra call.
    EXPECT_EQ(colours, std::vector<uint32_t>{kRed});
    EXPECT_EQ(RequestsSince(0, 1), 1u);
    auto kept = DecodePng(ReadFile(WWWTextureHelper::CachePath(url)));
    ASSERT_TRUE(kept.has_value());
    // Width 4 is that of the server's picture, so the file was replaced.
    EXPECT_EQ(kept->width, 4);
}

TEST_F(WWWLoaderTest, OnlyTheLatestLoadReachesTheCallbackAndTheTexture) {
    // B is kept already, so it arrives long before A, which the server holds back.
    auto* primer = Loader<WWWTextureHelper>();
    // This first loader only fills the cache with blue.png; its one request is counted again
    // below.
    primer->Load([](const std::shared_ptr<Texture2D>&) {}, Url("blue.png"));
    Settle(primer);
    auto* cell = Loader<WWWTextureHelper>();
    auto* shown = cell->gameObject()->AddComponent<UITexture>();
    // The target is set before the loads, so a late picture from the first one would be visible in
    // it.
    cell->tex = shown;
    std::vector<std::string> delivered;
    cell->Load([&](const std::shared_ptr<Texture2D>&) { delivered.push_back("A"); }, Url("slow.png"));
    cell->Load([&](const std::shared_ptr<Texture2D>& t) { delivered.push_back(Colour(*t) == kBlue ? "B" : "?"); },
               Url("blue.png"));
    Settle(cell);
    // One request is the primer's for blue.png and the other is for slow.png; a third would mean B
    // was downloaded again. The assertion also keeps back() below from running on an empty log.
    ASSERT_EQ(RequestsSince(0, 2), 2u);
    EXPECT_EQ(server->Requests().back().rfind("GET /www/slow.png", 0), 0u) << "A did reach the server";
    EXPECT_EQ(delivered, std::vector<std::string>{"B"});
    // B is 3 pixels wide and slow.png is 2.
    EXPECT_EQ(shown->textureWidth, 3) << "the texture shows B";
    // mainTexture is a key into the texture library, so the pixels are checked through a lookup.
    auto texture = TextureLibrary::Find(shown->mainTexture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(Colour(*texture), kBlue);
}

TEST_F(WWWLoaderTest, DestroyingTheLoaderStopsItAndReleasesTheCallback) {
    auto* loader = Loader<WWWTextureHelper>();
    // The lambda holds a copy of this pointer, so the use count shows whether a copy of the
    // callback is still alive somewhere.
    auto token = std::make_shared<int>(0);
    bool called = false;
    loader->Load([token, &called](const std::shared_ptr<Texture2D>&) { called = true; }, Url("slow.png"));
    World::Get().Destroy(loader->gameObject());
    Frames(1);
    // Only the local token is left, so neither the component nor the pending download keeps the
    // callback.
    EXPECT_EQ(token.use_count(), 1) << "the callback went with the component";
    ASSERT_TRUE(server->WaitForRequests(1));
    Frames(3);
    EXPECT_FALSE(called);
}

TEST_F(WWWLoaderTest, RemoteBundlesComeFromTheCacheOnceFetched) {
    // The two helpers take callbacks of different types, so the kind picks a branch in the loop
    // below.
    enum class Kind { Atlas, Prefab };
    struct Case {
        const char* name;
        Kind kind;
        std::string bundle;
        std::string sub;
        int loads;
        // Runs after the cache has been emptied; an empty function means the case starts with no
        // entry.
        std::function<void(const std::string& url)> before;  // the cache as the case finds it
        size_t requests;
        int callbacks;
        bool cached;
    };
    // Writes junk at the very path the loader will look up: the entry is found by the address
    // together with a version, and the version here is the hash parsed from the address.
    auto damage = [](const std::string& url) {
        const std::string entry = BundleDownloadCache::EntryPath(url, Hash128::Parse(url), WWWHelper::BundleCachePath());
        WriteFile(entry, "damaged");
    };
    // The last column concerns the bundle, not the asset asked for. A missing atlas or template
    // still leaves a valid bundle in the cache, while broken.png and a missing bundle leave
    // nothing. Three loads of RemotePanel give 1 request and 3 callbacks, since the later two read
    // the cached entry.
    const Case cases[] = {
        {"atlas out of the bundle", Kind::Atlas, "remote_ui", "RemoteAtlas", 1, nullptr, 1, 1, true},
        {"same address and version: fetched once", Kind::Prefab, "remote_ui", "RemotePanel", 3, nullptr, 1, 3, true},
        {"missing atlas: no callback", Kind::Atlas, "remote_ui", "Nothing", 1, nullptr, 1, 0, true},
        {"a template without an atlas: no callback", Kind::Atlas, "remote_ui", "RemotePanel", 1, nullptr, 1, 0, true},
        {"missing template: no callback", Kind::Prefab, "remote_ui", "Nothing", 1, nullptr, 1, 0, true},
        {"a damaged cache entry is fetched again", Kind::Prefab, "remote_ui", "RemotePanel", 1, damage, 1, 1, true},
        {"not a bundle: nothing kept", Kind::Prefab, "broken.png", "RemotePanel", 1, nullptr, 1, 0, false},
        {"missing bundle: nothing kept", Kind::Atlas, "none", "RemoteAtlas", 1, nullptr, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t since = server->Requests().size();
        std::error_code ec;
        fs::remove_all(WWWHelper::BundleCachePath(), ec);
        const std::string url = Url(c.bundle);
        if (c.before) c.before(url);
        int calls = 0;
        std::vector<GameObject*> copies;
        // Points at whichever helper the case makes, so the waiting and the clean-up can be
        // shared.
        WWWLoader* loader = nullptr;
        if (c.kind == Kind::Atlas) {
            auto* atlas = Loader<WWWAtlasHelper>();
            loader = atlas;
            for (int i = 0; i < c.loads; ++i) {
                // An atlas counts as 1 only if it is non-null and has the star sprite; anything
                // else adds 100.
                atlas->Load([&](UIAtlas* a) { calls += a && a->GetSprite("star") ? 1 : 100; }, url, c.sub);
                Settle(loader);
            }
        } else {
            auto* prefab = Loader<WWWPrefabHelper>();
            loader = prefab;
            for (int i = 0; i < c.loads; ++i) {
                prefab->Load([&](GameObject* copy) { calls += copy && copy->name() == "RemotePanel" ? 1 : 100; copies.push_back(copy); },
                             url, c.sub);
                Settle(loader);
            }
        }
        EXPECT_EQ(RequestsSince(since, c.requests), c.requests);
        EXPECT_EQ(calls, c.callbacks);
        // Only the case with three loads collects more than one copy.
        if (copies.size() > 1) {
            EXPECT_NE(copies[0], copies[1]) << "each load makes its own copy";
        }
        EXPECT_EQ(BundleDownloadCache::IsCached(url, Hash128::Parse(url), WWWHelper::BundleCachePath()), c.cached);
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()) << "the bundle is let go, its assets kept";
        World::Get().Destroy(loader->gameObject());
        // The copies are separate objects from the loader, so they are destroyed here to keep one
        // case's panels out of the next.
        for (GameObject* copy : copies) World::Get().Destroy(copy);
        Frames(1);
    }
}

// The same loads as above, made from Lua: a field is read and assigned, and both callbacks are
// script functions that store their argument in globals.
TEST_F(WWWLoaderTest, ScriptsLoadThroughTheExports) {
    LuaState lua;
    open_engine(lua);
    open_resources(lua);
    auto* loader = Loader<WWWTextureHelper>();
    auto* shown = loader->gameObject()->AddComponent<UITexture>();
    auto* prefab = loader->gameObject()->AddComponent<WWWPrefabHelper>();
    lua.SetGlobal("loader", Ref<WWWTextureHelper>(loader));
    lua.SetGlobal("prefab", Ref<WWWPrefabHelper>(prefab));
    lua.SetGlobal("shown", Ref<UITexture>(shown));
    lua.SetGlobal("url", Url("red.png"));
    lua.SetGlobal("bundle", Url("remote_ui"));
    // tex reads as nil until it is set, and reading it back must give an object equal to the one
    // assigned.
    auto r = lua.DoString(R"(
        before = loader.tex == nil
        loader.tex = shown
        loader:Load(function(t) picture = t end, url)
        prefab:Load(function(copy) copyName = copy.name end, bundle, "RemotePanel")
        return before, loader.tex == shown
    )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_TRUE(r[1].ToBoolean());
    // Two components on one object download independently, so both have to be waited for.
    ASSERT_TRUE(FramesUntil([&] { return !loader->downloading() && !prefab->downloading(); }));
    // If the picture had not arrived, indexing the nil global would raise an error and got.ok
    // would be false.
    auto got = lua.DoString("return picture.type, copyName");
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got[0].ToString(), "texture");
    EXPECT_EQ(got[1].ToString(), "RemotePanel");
    EXPECT_EQ(shown->textureWidth, 4);
}

// Neither load is awaited before the other starts, so both begin without a cache entry. How many
// requests they make is left open; what matters is that both deliver and that a single entry
// remains.
TEST_F(WWWLoaderTest, TwoLoadersFetchingOneBundleAtOnceBothDeliver) {
    const std::string url = Url("remote_ui");
    auto* first = Loader<WWWPrefabHelper>();
    auto* second = Loader<WWWPrefabHelper>();
    int calls = 0;
    for (auto* loader : {first, second})
        loader->Load([&](GameObject* copy) { calls += copy ? 1 : 100; }, url, "RemotePanel");
    Settle(first);
    Settle(second);
    // A null copy from either loader would push the sum past 100.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(BundleDownloadCache::IsCached(url, Hash128::Parse(url), WWWHelper::BundleCachePath()));
    std::vector<std::string> left;
    std::error_code ec;
    // The walk is recursive so that a leftover file at any depth below the cache folder is
    // noticed.
    for (const auto& e : fs::recursive_directory_iterator(WWWHelper::BundleCachePath(), ec))
        if (e.is_regular_file()) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{Hash128::Parse(url).ToString()}) << "one entry, no temp file";
}

// The sample folder the devserver ships for the demo: its pictures decode, and its remote atlas
// keeps its page after the bundle is let go, through the atlas's material.
TEST_F(WWWLoaderTest, TheSampleFolderServesAPictureAndAnAtlasThatKeepsItsPage) {
    // A second server process, separate from the fixture's, which serves the shipped folder and
    // not the temporary one.
    DevServerProcess sample(json{{"www", QUENDRA_SOURCE_DIR "/tools/devserver/www"}});
    ASSERT_TRUE(sample.ok());
    auto* picture = Loader<WWWTextureHelper>();
    std::shared_ptr<Texture2D> banner;
    picture->Load([&](const std::shared_ptr<Texture2D>& t) { banner = t; }, sample.base() + "www/banner.png");
    auto* remote = Loader<WWWAtlasHelper>();
    UIAtlas* atlas = nullptr;
    remote->Load([&](UIAtlas* a) { atlas = a; }, sample.base() + "www/remote_ui", "RemoteIcons");
    Settle(picture);
    Settle(remote);
    ASSERT_TRUE(banner);
    EXPECT_GT(banner->width(), 0);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    // Asked for only after the bundle list is seen to be empty, so the page must be held by the
    // atlas itself.
    auto page = atlas->texture();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width(), 128);
    EXPECT_TRUE(atlas->GetSprite("icon_sun"));
}

TEST_F(WWWLoaderTest, SceneDataSetsTheTextureThatShowsThePicture) {
    // The value "." for tex refers to the object that carries the component, so the loader should
    // end up with the UITexture listed beside it.
    const json tmpl = {{"name", "Cell"},
                       {"components", {{{"type", "UITexture"}}, {{"type", "WWWTextureHelper"}, {"fields", {{"tex", "."}}}}}}};
    GameObject* cell = ObjectTemplate::Instantiate(tmpl, nullptr, "test");
    ASSERT_TRUE(cell);
    auto* loader = cell->GetComponent<WWWTextureHelper>();
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->tex.Get(), cell->GetComponent<UITexture>());
}

TEST_F(WWWLoaderTest, TheBundleCacheLivesUnderTheDataFolder) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(WWWHelper::BundleCachePath().rfind(Util::DataPath(), 0), 0u);
    EXPECT_EQ(WWWHelper::WWWPath(), Util::DataPath() + "ActiveImage/");
    EXPECT_TRUE(fs::is_directory(WWWHelper::WWWPath()));
}

}  // namespace
}  // namespace quendra::test

namespace quendra::test {
namespace {

// The picture folder by platform: below the data folder on devices, below a development root on
// desktops (c: on Windows, beside the application's data folder elsewhere).
class WWWPathTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::current_path(root.path);  // "c:/" is a relative folder off Windows
    }
    // The old working directory comes back here, before the temporary folder that was current is
    // destroyed along with the fixture.
    void TearDown() override {
        ShellContext::Reset();
        Application::Reset();
        std::filesystem::current_path(cwd);
        EngineTest::TearDown();
    }
    TempDir root;
    // Initialised when the fixture is constructed, so it holds the directory from before SetUp
    // changes it.
    std::filesystem::path cwd = std::filesystem::current_path();
};

TEST_F(WWWPathTest, ThePictureFolderFollowsThePlatform) {
    struct Case {
        RuntimePlatform platform;
        std::string expected;
    };
    // With the data path at root/data and the application at root/app, device platforms land below
    // root/data. The other non-Windows platforms land directly below root, beside app, because the
    // last part of the application path is dropped.
    const Case cases[] = {
        {RuntimePlatform::Android, root.str() + "/data/glimveil/ActiveImage/"},
        {RuntimePlatform::IPhonePlayer, root.str() + "/data/glimveil/ActiveImage/"},
        {RuntimePlatform::WindowsEditor, "c:/glimveil/ActiveImage/"},
        {RuntimePlatform::OSXEditor, root.str() + "/glimveil/ActiveImage/"},
        {RuntimePlatform::LinuxPlayer, root.str() + "/glimveil/ActiveImage/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PlatformName(c.platform));
        ShellContext::Reset();
        DeviceProfile p;
        p.platform = c.platform;
        p.persistentDataPath = root.str() + "/data";
        p.dataPath = root.str() + "/app";
        Application::SetProfile(p);
        EXPECT_EQ(WWWHelper::WWWPath(), c.expected);
        // For the Windows row this resolves against the current directory when the test runs
        // elsewhere, so the folder is made inside the temporary root.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "made on first use";
        EXPECT_EQ(std::string(WWWHelper::ActiveImagePath), "ActiveImage");
    }
}

}  // namespace
}  // namespace quendra::test
