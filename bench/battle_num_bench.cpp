// One frame of 500 live battle numbers of 5 digits each (every digit visible and in flight), beside
// a plain loop doing the same arithmetic on arrays of the same digit positions; the program ends
// with the ratio of the two.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "battle/battle_num_manager.h"
#include "peer_ratio.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "framework/shell_context.h"

namespace {
using namespace quendra;

constexpr int kNumbers = 500;
constexpr int kDigits = 5;
constexpr double kDt = 1e-7;  // small enough that no digit stops while the benchmark runs

struct Battle {
    BattleNumManager* manager = nullptr;
    Battle() {
        World::Shutdown();
        ShellContext::Reset();
        manager = GameObject::Create("BattleNum")->AddComponent<BattleNumManager>();
        manager->DelayTime = 0;
        manager->ClearTime = 1e9f;
        manager->StopTime = 1e9f;
        for (int i = 0; i < kNumbers; ++i) manager->ShowHurt(10000 + i * 7, {static_cast<float>(i % 20), 0, 0}, i % 2);
        World::Get().Tick(kDt);  // every digit shows
        World::Get().Tick(kDt);  // and flies
    }
    ~Battle() {
        World::Shutdown();
        ShellContext::Reset();
    }
};

void BM_BattleNumFrame(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) battle.manager->Update();
    benchmark::DoNotOptimize(battle.manager->realNums.front().front()->transform()->localPosition());
    state.counters["per_digit"] = benchmark::Counter(kNumbers * kDigits, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_BattleNumFrame);

// The same ageing, flight step and arc on plain arrays of the same digits.
void BM_PlainDigitLoop(benchmark::State& state) {
    Battle battle;
    const BattleNumManager& m = *battle.manager;
    std::vector<float> ages(kNumbers, 0), times(kNumbers * kDigits, 0);
    std::vector<Vector3> starts, positions(kNumbers * kDigits);
    std::vector<float> dirs;
    for (int i = 0; i < kNumbers; ++i) {
        dirs.push_back(m.isEnemys[i] ? -1.0f : 1.0f);
        for (const Vector3& s : m.startPoses[i]) starts.push_back(s);
    }
    constexpr float kPi = std::numbers::pi_v<float>;
    for (auto _ : state) {
        const float dt = Time::deltaTime();
        for (int i = kNumbers; i-- > 0;) ages[i] += dt;
        for (int i = 0; i < kNumbers; ++i) {
            for (int j = 0; j < kDigits; ++j) {
                const int k = i * kDigits + j;
                const float t = times[k] += dt;
                if (t < m.StopTime) {
                    const Vector3& s = starts[k];
                    positions[k] = {s.x + dirs[i] * t * m.FlySp, s.y + std::sin(t * m.cycleDis * kPi) * m.FlySp, s.z};
                }
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(positions.data());
    benchmark::DoNotOptimize(ages.data());
    state.counters["per_digit"] = benchmark::Counter(kNumbers * kDigits, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainDigitLoop);

}  // namespace

int main(int argc, char** argv) {
    return quendra::bench::RunWithRatios(argc, argv, {{"BM_BattleNumFrame", "BM_PlainDigitLoop", 3.0}});
}
