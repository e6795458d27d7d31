/*
 * Checks asset bundles from packing to unloading, on real archives instead of mocks. Tests that
 * use uiBundle and atlasBundle call LoadSamples first; the tests of broken archives, or of one
 * without an asset list, write a ZIP of their own and load that. A bundle hands out assets by name
 * and type and gives the same object each time, so many checks compare identity, not content.
 * Unload(false) closes the bundle but leaves its loaded assets alive, while Unload(true) empties
 * them in place for whoever still holds them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "assets/sample_content.h"
#include "engine/assets/asset_bundle_request.h"
#include "engine/assets/template_asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/time.h"
#include "engine/core/zip_writer.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"

namespace quendra::test {
namespace {

class AssetBundleTest : public SampleContentTest {};

TEST_F(AssetBundleTest, LoadsEachAssetAsItsOwnKindOnly) {
    LoadSamples();
    struct Case {
        const char* name;
        AssetType type;
    };
    const Case cases[] = {
        {"UI_MainPanel", AssetType::Template}, {"Bg01", AssetType::Texture}, {"bgm", AssetType::Audio},
        {"Panel_Mat", AssetType::Material},    {"readme", AssetType::Text},  {"TitleFont", AssetType::Font},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto untyped = uiBundle->LoadAsset(c.name);
        ASSERT_TRUE(untyped);
        EXPECT_EQ(untyped->type(), c.type);
        EXPECT_EQ(untyped->name, c.name);
        // The same object every time, typed or not: the pool caches by it.
        EXPECT_EQ(uiBundle->LoadAsset(c.name, c.type), untyped);
        // The requested type is a filter, not a hint: the right name with the wrong type gives
        // null. The condition below skips the asset's own kind, so "Bg01" is tried with three of
        // these types and "UI_MainPanel", whose type is not in the list, with all four.
        for (AssetType other : {AssetType::Texture, AssetType::Material, AssetType::Text, AssetType::Skeleton}) {
            if (other != c.type) {
                EXPECT_FALSE(uiBundle->LoadAsset(c.name, other));
            }
        }
    }
    EXPECT_FALSE(uiBundle->LoadAsset("ui_mainpanel")) << "asset names are exact";
    EXPECT_FALSE(uiBundle->LoadAsset<Material>("Bg01"));
    EXPECT_EQ(uiBundle->LoadAsset<Texture2D>("Bg01")->width(), 4);
}

TEST_F(AssetBundleTest, ManifestListsAssetsInLoadOrderWithDependencies) {
    LoadSamples();
    EXPECT_EQ(uiBundle->name(), "ui_main");
    EXPECT_EQ(uiBundle->kind(), "assets");
    EXPECT_EQ(uiBundle->keyFingerprint(), "k3y5");
    EXPECT_EQ(uiBundle->dependencies(), std::vector<std::string>{"atlas_common"});
    // Names come in manifest order, and LoadAllAssets follows the same order, which is why index 1
    // is "Bg01" below. Code that pairs the two lists by index depends on this.
    EXPECT_EQ(uiBundle->GetAllAssetNames(),
              (std::vector<std::string>{"UI_MainPanel", "Bg01", "bgm", "Panel_Mat", "readme", "TitleFont"}));
    auto all = uiBundle->LoadAllAssets();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[1]->name, "Bg01");
    // The typed form filters instead of failing on the other kinds: one of the six assets is a
    // texture.
    EXPECT_EQ(uiBundle->LoadAllAssets<Texture2D>().size(), 1u);
    EXPECT_FALSE(uiBundle->Contains("common.png")) << "entries are not assets in a bundle with an asset list";
}

TEST_F(AssetBundleTest, AssetsReadRealValues) {
    LoadSamples();
    auto clip = uiBundle->LoadAsset<AudioClip>("bgm");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Length is in seconds, so at 22050 Hz the sample clip holds 44100 frames, each with one
    // sample per channel.
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    auto font = uiBundle->LoadAsset<Font>("TitleFont");
    EXPECT_EQ(font->fontSize(), 20);
    // Two letters measure 30, which is 15 per letter at font size 20.
    EXPECT_FLOAT_EQ(font->MeasureWidth("WW"), 30);
    auto mat = uiBundle->LoadAsset<Material>("Panel_Mat");
    EXPECT_EQ(mat->shader()->name, "Unlit/Transparent");
    EXPECT_EQ(mat->renderQueue(), 3000);
    EXPECT_EQ(mat->color(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(mat->GetFloat("_Cutoff"), 0.25f);
    // Objects are compared here, not pixels: a material that decoded its own copy of the texture
    // would fail.
    EXPECT_EQ(mat->mainTexture(), uiBundle->LoadAsset<Texture2D>("Bg01")) << "textures resolve to the bundle's own";
    EXPECT_EQ(uiBundle->LoadTextAsset("readme")->text(), "hello");
    auto atlas = atlasBundle->LoadAsset<SpriteAtlas>("common");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetSpriteNames(), (std::vector<std::string>{"btn_ok", "icon"}));
}

TEST_F(AssetBundleTest, TemplatesResolveAssetsThroughTheirBundleAndDependencies) {
    LoadSamples();
    auto tmpl = uiBundle->LoadAsset<TemplateAsset>("UI_MainPanel");
    GameObject* panel = tmpl->Instantiate();
    ASSERT_TRUE(panel);
    auto* sr = panel->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr && sr->sprite);
    // The template lives in uiBundle but its sprite in atlasBundle, so resolving has to cross from
    // one bundle to the other. Equality with GetSprite also shows that no second sprite object is
    // made on the way.
    EXPECT_EQ(sr->sprite, atlasBundle->LoadAsset<SpriteAtlas>("common")->GetSprite("btn_ok"))
        << "a sprite of an atlas in a loaded dependency";
    EXPECT_EQ(sr->sortingOrder(), 3);
    EXPECT_EQ(sr->sharedMaterial(), uiBundle->LoadAsset<Material>("Panel_Mat"));
    // The audio source sits on a child, so asset references must be resolved down the whole
    // hierarchy and not just on the root.
    auto* music = panel->transform()->Find("Music")->gameObject()->GetComponent<AudioSource>();
    EXPECT_EQ(music->clip, uiBundle->LoadAsset<AudioClip>("bgm"));

    // A copy of the live object shares the same assets, as the original does.
    GameObject* copy = ObjectTemplate::Instantiate(panel);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sharedMaterial(), sr->sharedMaterial());
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite, sr->sprite);
}

TEST_F(AssetBundleTest, TemplateAsSceneObjectIsInactiveAndKept) {
    LoadSamples();
    auto tmpl = uiBundle->LoadAsset<TemplateAsset>("UI_MainPanel");
    GameObject* go = tmpl->gameObject();
    ASSERT_TRUE(go);
    EXPECT_FALSE(go->activeSelf());
    // The scene object is built once and kept, so a second call must return the same pointer and
    // not another hidden object.
    EXPECT_EQ(tmpl->gameObject(), go);
    EXPECT_TRUE(go->GetComponent<SpriteRenderer>());
    EXPECT_EQ(GameObject::Find("UI_MainPanel"), nullptr) << "inactive: not found, no hooks";
    // Copies are active as the template itself says, not as its kept object is.
    GameObject* copy = ObjectTemplate::Instantiate(go);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(ObjectTemplate::Instantiate(copy)->templateActive()) << "a copy is no template";
    // A Ref turns false once its object is destroyed. The raw pointer `go` cannot tell and must
    // not be used after the unload below.
    Ref<GameObject> ref(go);
    uiBundle->Unload(true);
    Frames(1);
    EXPECT_FALSE(ref) << "unloading the template destroys its scene object";
}

TEST_F(AssetBundleTest, UnloadFalseKeepsLoadedAssetsButStopsLoading) {
    LoadSamples();
    auto tex = uiBundle->LoadAsset<Texture2D>("Bg01");
    auto tmpl = uiBundle->LoadAsset<TemplateAsset>("UI_MainPanel");
    // The returned pointer is not kept. The call matters because it puts the material among the
    // loaded assets, where the template finds it after the unload at the end of this test.
    uiBundle->LoadAsset("Panel_Mat");
    uiBundle->Unload(false);
    EXPECT_TRUE(uiBundle->unloaded());
    EXPECT_FALSE(tex->unloaded());
    EXPECT_EQ(tex->width(), 4);
    // "Bg01" is still alive through `tex`, yet the bundle no longer hands it out. A closed bundle
    // refuses names it has already loaded as well as names it never loaded, such as "bgm".
    EXPECT_FALSE(uiBundle->LoadAsset("Bg01"));
    EXPECT_FALSE(uiBundle->LoadAsset("bgm"));
    EXPECT_FALSE(uiBundle->Contains("Bg01"));
    EXPECT_EQ(AssetBundle::FindLoaded("ui_main"), nullptr);
    // Built after the unload, the template still finds what was loaded before it.
    GameObject* panel = tmpl->Instantiate();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->GetComponent<SpriteRenderer>()->sharedMaterial());
}

TEST_F(AssetBundleTest, UnloadTrueEmptiesEveryLoadedAsset) {
    LoadSamples();
    // These shared pointers keep the objects alive past the unload. Holders therefore never see a
    // dangling pointer, but must expect an emptied asset: width 0, no pixels, length 0, no main
    // texture.
    auto tex = uiBundle->LoadAsset<Texture2D>("Bg01");
    auto clip = uiBundle->LoadAsset<AudioClip>("bgm");
    auto mat = uiBundle->LoadAsset<Material>("Panel_Mat");
    auto text = uiBundle->LoadAsset<TextAsset>("readme");
    auto tmpl = uiBundle->LoadAsset<TemplateAsset>("UI_MainPanel");
    uiBundle->Unload(true);
    for (const std::shared_ptr<Asset>& a : std::vector<std::shared_ptr<Asset>>{tex, clip, mat, text, tmpl})
        EXPECT_TRUE(a->unloaded()) << a->name;
    EXPECT_EQ(tex->width(), 0);
    EXPECT_TRUE(tex->rgba().empty());
    EXPECT_EQ(clip->length(), 0);
    EXPECT_FALSE(mat->mainTexture());
    EXPECT_TRUE(text->bytes.empty());
    // An unloaded template gives null instead of an empty object, so callers that may outlive the
    // bundle have to check the result.
    EXPECT_EQ(tmpl->Instantiate(), nullptr);
    EXPECT_EQ(uiBundle->loadedAssetCount(), 0u);
    // Assets of other bundles are untouched.
    EXPECT_FALSE(atlasBundle->LoadAsset<SpriteAtlas>("common")->unloaded());
}

// An otherwise empty component, needed because a coroutine is started on a component.
struct Runner : Component {
    QUENDRA_COMPONENT(Runner)
};

// The request is taken by value, so the coroutine keeps it alive across its suspensions. `doneAt`
// is a plain pointer and must outlive the coroutine; it gets the number of the frame in which the
// wait ended.
Routine AwaitBundle(std::shared_ptr<AssetBundleCreateRequest> req, std::optional<int64_t>* doneAt) {
    // Named, not a temporary: GCC 12 destroys a co_await operand's temporaries twice.
    WaitUntil done{[req] { return req->isDone(); }};
    co_await std::move(done);
    *doneAt = Time::frameCount();
}

TEST_F(AssetBundleTest, AsyncLoadCompletesOnALaterFrame) {
    WriteSamples();
    // The samples are written and built but not loaded, so the asynchronous request below is the
    // first to open "ui_main".
    Build();
    Frames(1);
    const int64_t asked = Time::frameCount();
    auto req = AssetBundle::LoadFromFileAsync(BundlePath("ui_main"));
    auto missing = AssetBundle::LoadFromFileAsync(BundlePath("no_such_bundle"));
    // The workers are finished; the answer still waits for the next frame.
    ASSERT_TRUE(WaitForIdleWorkers());
    // Both getters are safe to call early: an unfinished request reports not done and a null
    // bundle. Code that polls without letting a frame pass would wait forever.
    EXPECT_FALSE(req->isDone());
    EXPECT_FALSE(req->assetBundle());

    std::optional<int64_t> doneAt;
    GameObject::Create("runner")->AddComponent<Runner>()->StartCoroutine(AwaitBundle(req, &doneAt));
    // Frames have to run here, since they both publish the loaded bundle and resume the coroutine
    // that fills `doneAt`.
    ASSERT_TRUE(FramesUntil([&] { return doneAt.has_value(); }));
    EXPECT_GT(*doneAt, asked);
    ASSERT_TRUE(req->assetBundle());
    EXPECT_EQ(req->progress(), 1.0f);
    EXPECT_EQ(req->assetBundle()->LoadAsset<Texture2D>("Bg01")->height(), 2);
    // Bundle names are found without regard to case, unlike asset names inside a bundle, which
    // must match exactly.
    EXPECT_EQ(AssetBundle::FindLoaded("UI_MAIN"), req->assetBundle());

    // Failure also counts as done, so a caller waiting on isDone gets past a missing file. It then
    // has to check the bundle for null and read the error.
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->assetBundle());
    EXPECT_FALSE(missing->error().empty());
}

// Bundles without an asset list — the Lua bundles — answer their entries as text.
TEST_F(AssetBundleTest, BundleWithoutAssetListServesEntriesAsText) {
    TempDir dir;
    std::string path = dir / "lua.temp";
    {
        auto zip = ZipWriter::Create(path);
        ASSERT_TRUE(zip);
        ASSERT_TRUE(zip->Add(AssetBundle::kManifestEntry, R"({"kind":"lua","keys":"abc"})"));
        ASSERT_TRUE(zip->Add("main.lua.bytes", "print(1)"));
        // A ZIP keeps its central directory at the end of the file, so the archive must be closed
        // before anything can read it.
        ASSERT_TRUE(zip->Close());
    }
    auto b = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->hasAssetList());
    EXPECT_EQ(b->kind(), "lua");
    EXPECT_EQ(b->keyFingerprint(), "abc");
    // The manifest gives no name, so the bundle takes that of its file, extension included.
    EXPECT_EQ(b->name(), "lua.temp");
    // Every entry but the manifest becomes a name. The manifest stays hidden from this list and
    // from Contains alike.
    EXPECT_EQ(b->GetAllAssetNames(), std::vector<std::string>{"main.lua.bytes"});
    EXPECT_TRUE(b->Contains("main.lua.bytes"));
    EXPECT_FALSE(b->Contains(AssetBundle::kManifestEntry));
    EXPECT_EQ(b->LoadTextAsset("main.lua.bytes")->bytes, "print(1)");
    EXPECT_EQ(b->LoadAsset<TextAsset>("main.lua.bytes")->text(), "print(1)");
    b->Unload(false);
    EXPECT_FALSE(b->LoadTextAsset("main.lua.bytes"));
}

TEST_F(AssetBundleTest, MalformedManifestsAreRefused) {
    struct Case {
        const char* name;
        const char* manifest;
        const char* error = "";  // a part of the reason, which names the bundle's path
    };
    // Rows with an expected text give a field the wrong JSON type; 1.5 is a number but still no
    // integer. The rest have other faults: 99 has the right type and fails by its value.
    const Case cases[] = {
        {"format not a number", R"({"format": "2"})", "bundle.json: \"format\" must be an integer, not a string"},
        {"format with a fraction", R"({"format": 1.5})", "\"format\" must be an integer"},
        {"name not a string", R"({"name": 3})", "\"name\" must be a string"},
        {"kind not a string", R"({"kind": ["assets"]})", "\"kind\" must be a string, not an array"},
        {"keys not a string", R"({"keys": 7})", "\"keys\" must be a string"},
        {"dependencies not a list", R"({"dependencies": "ui_a"})", "\"dependencies\" must be an array"},
        {"not an object", "[1]"},
        {"assets not a list", R"({"assets": {}})"},
        {"unknown type", R"({"assets": [{"name": "a", "type": "movie", "entry": "a.txt"}]})"},
        {"missing entry", R"({"assets": [{"name": "a", "type": "text", "entry": "gone.txt"}]})"},
        {"repeated name", R"({"assets": [{"name": "a", "type": "text", "entry": "a.txt"},
                                          {"name": "a", "type": "text", "entry": "a.txt"}]})"},
        {"newer format", R"({"format": 99})"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / "b";
        auto zip = ZipWriter::Create(path);
        // "a.txt" is in every archive, so the rows that point to it fail for the fault they are
        // named after and not for a missing entry. Only "gone.txt" is really absent.
        ASSERT_TRUE(zip && zip->Add(AssetBundle::kManifestEntry, c.manifest) && zip->Add("a.txt", "x") && zip->Close());
        std::string error;
        EXPECT_FALSE(AssetBundle::LoadFromFile(path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Rows with an expected text must also name the bundle's path. The others, such as
        // "unknown type", only have to give some reason.
        if (*c.error) {
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
        std::string fromMemory;
        // The path is passed as the name of the in-memory bundle too, which lets the two messages
        // be compared word for word.
        EXPECT_FALSE(AssetBundle::LoadFromMemory(ReadFile(path), path, &fromMemory));
        EXPECT_EQ(fromMemory, error) << "both entries check alike";
    }
    std::string fromMemory;
    EXPECT_FALSE(AssetBundle::LoadFromMemory("", "none", &fromMemory));
    EXPECT_EQ(fromMemory, "not a readable ZIP file: none");
    std::string error;
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "missing", &error));
}

TEST_F(AssetBundleTest, DamagedAssetLoadsAsNullWithOneErrorLine) {
    TempDir dir;
    std::string path = dir / "bad";
    auto zip = ZipWriter::Create(path);
    // Archive and manifest are both valid and only the image bytes are bad. The bundle therefore
    // opens, and the fault shows when the asset is first asked for.
    ASSERT_TRUE(zip && zip->Add(AssetBundle::kManifestEntry, R"({"name": "bad", "assets": [
        {"name": "Broken", "type": "texture", "entry": "Broken.png"}]})") &&
                zip->Add("Broken.png", "not a png") && zip->Close());
    auto b = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(b);
    // Capturing starts after the bundle is open, so the one line counted comes from LoadAsset.
    LogCapture log;
    EXPECT_FALSE(b->LoadAsset("Broken"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsPart("asset Broken of bundle bad is not a valid texture"));
}

}  // namespace
}  // namespace quendra::test
