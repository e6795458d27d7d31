// The resource manager's getters against the raw engine bundle calls, in one run: a template from a
// cached bundle, and a cold synchronous load of a bundle of 100 textures.
#include <benchmark/benchmark.h>

#include "peer_ratio.h"

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_builder.h"
#include "engine/assets/content_components.h"
#include "engine/assets/template_asset.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/render/png_codec.h"
#include "engine/render/texture2d.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "framework/util.h"
#include "resources/auto_resource_manager.h"
#include "resources/resources_setup.h"

namespace quendra {
namespace {
namespace fs = std::filesystem;

// Times the resource manager against direct AssetBundle calls in two pairs, one for a cached
// template and one for a cold texture load. The Content fixture writes two small source folders
// under a temporary directory, builds them into bundles and starts the manager. It is created on
// first use and shared by the benchmarks, while the raw ones open the built files themselves. The
// main function passes the pairs by benchmark name, manager first, so a renamed benchmark has to
// be renamed there too.
constexpr int kAssets = 100;

// Parent folders are made first because fopen creates a file but not its directory. The length
// comes from size(), so PNG data with zero bytes is written whole.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string TexName(int i) { return "Tex" + std::to_string(i); }

struct Content {
    // The process id keeps the directories of two simultaneous runs apart.
    fs::path root = fs::temp_directory_path() / ("quendra-res-bench-" + std::to_string(::getpid()));
    AutoResourceManager* mgr = nullptr;

    Content() {
        Log::SetConsoleEnabled(false);
        fs::remove_all(root);
        DeviceProfile p;
        p.platform = RuntimePlatform::IPhonePlayer;
        p.persistentDataPath = root.string();
        p.dataPath = (root / "app").string();
        Application::SetProfile(p);
        Settings::Open((root / "settings.json").string());
        Settings::SetInt("GlimmerveilIsHD", 1);
        RegisterFrameworkComponents();
        RegisterResourceComponents();

        fs::path src = root / "src";
        Write(src / "UI_Bench/bundle.src.json", R"({"assets": ["UI_BenchPanel.json"]})");
        Write(src / "UI_Bench/UI_BenchPanel.json", R"({"name": "UI_BenchPanel", "children": [{"name": "Bg"}]})");
        // 4 x 4 pixels of 4 channels make the 64 bytes, all of value 200.
        RgbaImage img{4, 4, std::vector<uint8_t>(64, 200)};
        const std::string png = *EncodePng(img);
        nlohmann::json list = nlohmann::json::array();
        // One encoded image serves all the files, Tex0.png to Tex99.png, so they differ in name
        // only.
        for (int i = 0; i < kAssets; ++i) {
            Write(src / "Tex_Many" / (TexName(i) + ".png"), png);
            list.push_back(TexName(i) + ".png");
        }
        // The inner braces pair a key with a value, so this dumps an object whose "assets" key
        // holds the array.
        Write(src / "Tex_Many/bundle.src.json", nlohmann::json{{"assets", list}}.dump());
        auto built = BuildAssetBundles(src.string(), Util::DataPath(), "bench");
        if (!built.ok) std::fprintf(stderr, "bench content: %s\n", built.error.c_str());

        GameObject::Create("GameManager");
        mgr = AppFacade::Instance().AddManager<AutoResourceManager>("AutoResourceManager");
        mgr->init();
    }
    // The error_code overload reports a failed delete through ec; the throwing one would end the
    // process from inside a destructor.
    ~Content() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // No separator is added after DataPath(), so that path has to end in one.
    std::string BundleFile(const char* name) const { return Util::DataPath() + "Resources/" + name; }
};

Content& TheContent() {
    static Content c;
    return c;
}

void BM_GetUIPrefab_Cached(benchmark::State& state) {
    auto& c = TheContent();
    // This first call takes the load out of the timed loop, which then measures repeat requests.
    GameObject* last = c.mgr->GetUIPrefab("UI_Bench");
    for (auto _ : state) benchmark::DoNotOptimize(last = c.mgr->GetUIPrefab("UI_Bench"));
    if (!last) state.SkipWithError("no panel");
}
BENCHMARK(BM_GetUIPrefab_Cached);

void BM_RawBundleLoadAsset_Cached(benchmark::State& state) {
    // Opened outside the loop, so the timing covers the asset lookup and gameObject() alone.
    auto bundle = AssetBundle::LoadFromFile(TheContent().BundleFile("ui_bench"));
    if (!bundle) return state.SkipWithError("no bundle");
    GameObject* last = nullptr;
    for (auto _ : state) {
        auto t = bundle->LoadAsset<TemplateAsset>("UI_BenchPanel");
        benchmark::DoNotOptimize(last = t->gameObject());
    }
    // Google Benchmark may call this function several times while it settles the iteration count;
    // each call opens its own bundle and has to release it.
    bundle->Unload(true);
}
BENCHMARK(BM_RawBundleLoadAsset_Cached);

void BM_ColdLoad100_Manager(benchmark::State& state) {
    auto& c = TheContent();
    for (auto _ : state) {
        auto tex = c.mgr->GetHeroTexture("Tex_Many", "Tex0");
        benchmark::DoNotOptimize(tex);
        state.PauseTiming();
        // Clearing is what makes the next iteration cold again, and the pause keeps its cost out
        // of the result.
        c.mgr->ClearScene();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdLoad100_Manager)->Unit(benchmark::kMicrosecond);

void BM_ColdLoad100_Raw(benchmark::State& state) {
    const std::string file = TheContent().BundleFile("tex_many");
    for (auto _ : state) {
        auto bundle = AssetBundle::LoadFromFile(file);
        for (int i = 0; i < kAssets; ++i) benchmark::DoNotOptimize(bundle->LoadAsset(TexName(i)));
        state.PauseTiming();
        bundle->Unload(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdLoad100_Raw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quendra

int main(int argc, char** argv) {
    return quendra::bench::RunWithRatios(argc, argv, {
        {"BM_GetUIPrefab_Cached", "BM_RawBundleLoadAsset_Cached", 1.5},
        {"BM_ColdLoad100_Manager", "BM_ColdLoad100_Raw"},
    });
}
