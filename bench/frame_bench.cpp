// One frame of a world of 10,000 objects, 1,000 of them with an Update, against a plain loop
// calling those 1,000 Updates: the frame's cost should follow the hooks, not the objects.
#include <benchmark/benchmark.h>

#include "peer_ratio.h"

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace quendra {
namespace {

constexpr int kObjects = 10000;
constexpr int kWithHooks = 1000;

class Ticker : public Component {
    QUENDRA_COMPONENT(Ticker)
public:
    int64_t ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

// A component with no per-frame hook (most of a scene: renderers, colliders, labels).
class Still : public Component {
    QUENDRA_COMPONENT(Still)
public:
    int awakened = 0;
    void Awake() override { ++awakened; }
};

std::vector<Ticker*> Build(int withHooks) {
    World::Shutdown();
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kObjects; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Still>();
        if (i % (kObjects / (withHooks ? withHooks : 1)) == 0 && static_cast<int>(tickers.size()) < withHooks)
            tickers.push_back(go->AddComponent<Ticker>());
    }
    World::Get().Tick(1.0 / 60);  // starts everything
    return tickers;
}

void BM_Frame_10kObjects_1kUpdates(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    auto tickers = Build(kWithHooks);
    for (auto _ : state) World::Get().Tick(1.0 / 60);
    state.counters["hooks"] = static_cast<double>(tickers.size());
    World::Shutdown();
}
BENCHMARK(BM_Frame_10kObjects_1kUpdates)->Unit(benchmark::kMicrosecond);

// The peer: the same 1,000 Updates called from a plain loop.
void BM_PlainLoop_1kUpdates(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    auto tickers = Build(kWithHooks);
    std::vector<Component*> hooks(tickers.begin(), tickers.end());
    for (auto _ : state)
        for (Component* c : hooks) c->Update();
    World::Shutdown();
}
BENCHMARK(BM_PlainLoop_1kUpdates)->Unit(benchmark::kMicrosecond);

// An idle frame: 10,000 objects and nothing to step.
void BM_IdleFrame_10kObjects(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Build(0);
    for (auto _ : state) World::Get().Tick(1.0 / 60);
    World::Shutdown();
}
BENCHMARK(BM_IdleFrame_10kObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quendra

int main(int argc, char** argv) {
    return quendra::bench::RunWithRatios(argc, argv, {
        {"BM_Frame_10kObjects_1kUpdates", "BM_PlainLoop_1kUpdates"},
    });
}
