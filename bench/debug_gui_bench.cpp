// The battle panel in the debug drawing pass: a frame that lays it out, and a drawn picture with
// it over the cameras' one, against the same picture without it and against one with a single
// translucent quad of the window's size drawn in its place (what filling that area costs the
// software renderer at the least).
#include <benchmark/benchmark.h>

#include "peer_ratio.h"

#include <utility>

#include "battle/battle_tool.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/render/graphics.h"
#include "engine/render/render_device.h"

namespace quendra {
namespace {

void Setup(bool panel) {
    Log::SetConsoleEnabled(false);
    World::Shutdown();
    DebugGui::Reset();
    Graphics::Reset();
    Screen::SetResolution(480, 270);
    if (panel) GameObject::Create("Tool")->AddComponent<BattleTool>();
    for (int i = 0; i < 3; ++i) World::Get().Tick(1.0 / 60);  // the atlas built, the window laid out
}

void Teardown() {
    World::Shutdown();
    DebugGui::Reset();
    Graphics::Reset();
}

void BM_FrameWithPanel(benchmark::State& state) {
    Setup(true);
    for (auto _ : state) World::Get().Tick(1.0 / 60);
    Teardown();
}
BENCHMARK(BM_FrameWithPanel)->Unit(benchmark::kMicrosecond);

void PictureFrames(benchmark::State& state, bool panel) {
    Setup(panel);
    int64_t pixels = 0;
    for (auto _ : state) {
        Graphics::RequestFrame([&](const RgbaImage& img) { pixels += img.width; });
        World::Get().Tick(1.0 / 60);
    }
    benchmark::DoNotOptimize(pixels);
    Teardown();
}
void BM_PictureWithPanel(benchmark::State& state) { PictureFrames(state, true); }
void BM_PictureWithoutPanel(benchmark::State& state) { PictureFrames(state, false); }
BENCHMARK(BM_PictureWithPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureWithoutPanel)->Unit(benchmark::kMicrosecond);

// Last: it takes the overlay slot the debug pass installed.
void BM_PictureWithWindowSizedQuad(benchmark::State& state) {
    Graphics::SetOverlay([](RenderDevice& device) {
        DrawItem quad;
        const float x0 = BattleTool::kWindowX, y0 = BattleTool::kWindowY;
        const float x1 = x0 + BattleTool::kWindowWidth, y1 = y0 + BattleTool::kWindowHeight;
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            DrawVertex v;
            v.x = x;
            v.y = y;
            v.r = v.g = v.b = 16;
            v.a = 240;
            quad.vertices.push_back(v);
        }
        quad.indices = {0, 1, 2, 0, 2, 3};
        device.Draw(quad);
    });
    PictureFrames(state, false);
    Graphics::SetOverlay(nullptr);
}
BENCHMARK(BM_PictureWithWindowSizedQuad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quendra

int main(int argc, char** argv) {
    return quendra::bench::RunWithRatios(argc, argv, {
        {"BM_PictureWithPanel", "BM_PictureWithWindowSizedQuad"},
    });
}
