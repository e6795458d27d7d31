// Drawing the demo's loading screen at 1280 × 720 off-screen: the frame renderer (collecting the
// scene's draw list in the engine's order, then drawing it) against a hand-written loop issuing the
// same draw list straight to SDL's software renderer, in one run. items_per_second is frames per
// second.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_device.h"
#include "engine/render/texture2d.h"
#include "shell/shell_setup.h"
#include "update/loading_spine_ctrl.h"
#include "update/loading_type.h"
#include "update/loading_ui.h"

namespace quendra {
namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

// The loading screen in the update stage, its bar at two thirds, the character playing.
struct LoadingScene {
    fs::path data = fs::temp_directory_path() / ("quendra-render-bench-" + std::to_string(::getpid()));
    // Stays false when any set-up step returns early; each benchmark checks it before touching the
    // scene.
    bool ok = false;

    // Each step builds on the one before, so the first failure ends the set-up. An early return
    // still leaves a constructed object, so the destructor runs at exit either way.
    LoadingScene() {
        Log::SetConsoleEnabled(false);
        const std::string demo = std::string(QUENDRA_SOURCE_DIR) + "/content/demo";
        std::string error;
        if (!ShellSetup::Open({demo, data.string(), demo + "/host.json"}, error)) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return;
        }
        Screen::SetResolution(kWidth, kHeight);
        if (!ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot")) return;
        LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
        if (!ui) return;
        LoadingUI::ShowLoading();
        // The start-up sequence's fade would take the black mask away; here it goes at once.
        if (Transform* mask = ui->transform()->Find("toumingPanel")) mask->gameObject()->SetActive(false);
        if (Transform* t = ui->transform()->Find("youxijinru_GameObjet"))
            if (auto* c = t->gameObject()->GetComponent<LoadingSpineCtrl>()) {
                c->SetScale(102, 102, 102);
                (void)c->PlayAnimation("1", true);
            }
        LoadingUI::ResetVaule(LoadingType::QuickUpdata);
        // Three steps of 1/30 s, 0.1 s in all, run with the bar reset; the 40 after the new value
        // give it about 1.3 s of game time to move. The benchmarks never tick the world
        // themselves, so they all work on the scene as it stands after this.
        for (int i = 0; i < 3; ++i) World::Get().Tick(1.0 / 30);
        LoadingUI::UpdataVaule(0.66f);
        for (int i = 0; i < 40; ++i) World::Get().Tick(1.0 / 30);
        ok = true;
    }
    // The shell is closed before its data folder goes. The error_code overload keeps a failed
    // removal from throwing out of a destructor.
    ~LoadingScene() {
        ShellSetup::Close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
};

// The first benchmark to run builds the scene, outside its timed loop; later ones reuse it, so
// their order doesn't change what is drawn.
LoadingScene& Scene() {
    static LoadingScene scene;
    return scene;
}

void BM_FrameRenderer(benchmark::State& state) {
    if (!Scene().ok) return state.SkipWithError("the loading screen did not open");
    FrameRenderer renderer;
    auto device = RenderDevice::Offscreen(kWidth, kHeight);
    renderer.Render(*device);  // glyphs and uploads, once
    for (auto _ : state) {
        renderer.Render(*device);
        benchmark::ClobberMemory();
    }
    // One iteration is one frame, which is what makes items_per_second read as frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameRenderer)->Unit(benchmark::kMillisecond);

// The same passes, collected once, drawn by a loop of plain SDL calls on its own surface.
void BM_HandWrittenSDLLoop(benchmark::State& state) {
    if (!Scene().ok) return state.SkipWithError("the loading screen did not open");
    FrameRenderer renderer;
    // Must outlive the timed loop: the map below is keyed by the addresses of the textures these
    // items hold, and the draw calls read their vertices and indices in place.
    const std::vector<CameraPass> passes = renderer.Collect(kWidth, kHeight);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    // This mode applies to geometry without a texture; textured items use the mode set on their
    // texture.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    std::map<const Texture2D*, SDL_Texture*> uploaded;
    size_t items = 0;
    // Uploads every texture once, before timing starts. Three items sharing one texture add 3 to
    // items but only one entry to uploaded.
    for (const CameraPass& p : passes)
        for (const DrawItem& item : p.items) {
            ++items;
            const Texture2D* t = item.texture.get();
            if (!t || uploaded.count(t)) continue;
            SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
            // The last argument is the length of a row in bytes, four per pixel: a texture 256
            // wide has rows of 1024.
            SDL_UpdateTexture(tex, nullptr, t->rgba().data(), t->width() * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, t->filterMode == FilterMode::Bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            uploaded[t] = tex;
        }
    for (auto _ : state) {
        // Clears the clip that the last item of the previous frame may have left set.
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const CameraPass& p : passes)
            for (const DrawItem& item : p.items) {
                // The set-up pass has already entered every texture, so this lookup never inserts.
                // Items without a texture are drawn from their vertex colours alone.
                SDL_Texture* tex = item.texture ? uploaded[item.texture.get()] : nullptr;
                // Blend mode is state of the texture, not of the draw call, so it is set each
                // time: an additive and a normal item may share one texture.
                if (tex) SDL_SetTextureBlendMode(tex, item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                if (item.clip.on) {
                    SDL_Rect r{item.clip.x, item.clip.y, item.clip.w, item.clip.h};
                    SDL_RenderSetClipRect(sdl, &r);
                } else {
                    // The clip rectangle persists between draws; without this reset an unclipped
                    // item would be cut to its predecessor's rectangle.
                    SDL_RenderSetClipRect(sdl, nullptr);
                }
                // The cast hands the vertices over unconverted, so their type must keep the memory
                // layout of SDL_Vertex: position, colour, then texture coordinates. A change to
                // that type's fields has to respect this.
                SDL_RenderGeometry(sdl, tex, reinterpret_cast<const SDL_Vertex*>(item.vertices.data()),
                                   static_cast<int>(item.vertices.size()), item.indices.data(),
                                   static_cast<int>(item.indices.size()));
            }
        // SDL may queue draw commands; flushing makes the rasterising happen within the iteration
        // that issued it.
        SDL_RenderFlush(sdl);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    // Counted during set-up, so this is the number of items in one frame and doesn't grow with the
    // iterations.
    state.counters["draw_items"] = static_cast<double>(items);
    // Textures go before the renderer that owns them, since destroying the renderer frees them
    // too, and the surface goes last because the renderer draws into it.
    for (auto& [_, tex] : uploaded) SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_HandWrittenSDLLoop)->Unit(benchmark::kMillisecond);

// Where the difference goes: collecting the draw list alone.
void BM_CollectOnly(benchmark::State& state) {
    if (!Scene().ok) return state.SkipWithError("the loading screen did not open");
    FrameRenderer renderer;
    // The list is built and freed in every iteration. The hand-written loop collects outside its
    // timing, so this cost is part of the frame renderer's time only: if that took 5 ms and
    // collecting 1 ms, 4 ms would be left to compare with the loop.
    for (auto _ : state) benchmark::DoNotOptimize(renderer.Collect(kWidth, kHeight));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CollectOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quendra

BENCHMARK_MAIN();
