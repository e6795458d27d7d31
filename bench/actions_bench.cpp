// Stepping 10,000 running actions (moves, scales, fades, linear and eased, in groups and
// sequences) for one fixed step, beside a plain loop doing the same arithmetic on arrays; the
// program ends with the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "actions/a_curve.h"
#include "actions/a_run_action.h"
#include "actions/action_framework.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/ui_sprite.h"

namespace {
using namespace quendra;
using namespace quendra::ActionManager;
using T = AccelerationMoveType;

constexpr int kObjects = 2000;
constexpr int kPerObject = 5;
constexpr int kActions = kObjects * kPerObject;
// Long enough that nothing finishes while the benchmark runs.
constexpr float kDuration = 10000;

// Five running actions per object: a linear and an eased move, a linear and an eased scale, a fade.
std::vector<AToPtr> Five(Transform* t, UIRect* r, int i) {
    const float k = static_cast<float>(i % 97);
    return {MoveTo::Create(t, {0, 0, 0}, {k, 2 * k, 0}, kDuration),
            MoveTo::Create(t, {k, 0, 0}, {0, k, 1}, kDuration, T::Quadratic, true),
            ScaleTo::Create(t, {1, 1, 1}, {2, 2, 2}, kDuration),
            ScaleTo::Create(t, {1, 1, 1}, {k, k, 1}, kDuration, T::Cubic, false),
            AlphaTo::Create(r, 1, 0, kDuration)};
}

struct Scene {
    std::vector<ARunAction*> runners;
    Scene() {
        World::Shutdown();
        Time::SetFixedDeltaTime(0.02f);
        for (int i = 0; i < kObjects; ++i) {
            GameObject* go = GameObject::Create("card");
            auto* sprite = go->AddComponent<UISprite>();
            auto group = Spawn::Create(Five(go->transform(), sprite, i));
            // Half the objects run their group inside a sequence.
            AToPtr root = i % 2 ? AToPtr(ActionQueue::Create({group, ADelay::Create(1)})) : AToPtr(group);
            runners.push_back(ARunAction::RunAction(go->transform(), root));
        }
        // One frame of one step: the runners have started and the frame delta is the step.
        World::Get().Tick(0.02);
    }
    ~Scene() { World::Shutdown(); }
};

// What the runners step on each fixed step.
void BM_RunnersOneFixedStep(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (ARunAction* r : scene.runners) r->FixedUpdate();
    }
    benchmark::DoNotOptimize(scene.runners.front()->transform()->localPosition());
    state.counters["per_action"] =
        benchmark::Counter(kActions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunnersOneFixedStep);

// The same actions in a whole engine frame of one fixed step (every component's hooks too), for context.
void BM_WorldFrameOfOneFixedStep(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) World::Get().Tick(0.02);
    state.counters["per_action"] =
        benchmark::Counter(kActions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrameOfOneFixedStep);

// The same countdown and interpolation on plain arrays.
struct Plain {
    enum Kind { MoveLinear, MoveEased, ScaleLinear, ScaleEased, Fade };
    Kind kind;
    int object;
    Vector3 from, to;
    float cur, duration;
    T type;
    bool easeIn;
};

void BM_PlainLoopOneStep(benchmark::State& state) {
    std::vector<Plain> items;
    items.reserve(kActions);
    for (int i = 0; i < kObjects; ++i) {
        const float k = static_cast<float>(i % 97);
        items.push_back({Plain::MoveLinear, i, {0, 0, 0}, {k, 2 * k, 0}, kDuration, kDuration, T::None, true});
        items.push_back({Plain::MoveEased, i, {k, 0, 0}, {0, k, 1}, kDuration, kDuration, T::Quadratic, true});
        items.push_back({Plain::ScaleLinear, i, {1, 1, 1}, {2, 2, 2}, kDuration, kDuration, T::None, true});
        items.push_back({Plain::ScaleEased, i, {1, 1, 1}, {k, k, 1}, kDuration, kDuration, T::Cubic, false});
        items.push_back({Plain::Fade, i, {1, 0, 0}, {0, 0, 0}, kDuration, kDuration, T::None, true});
    }
    std::vector<Vector3> positions(kObjects), scales(kObjects);
    std::vector<float> alphas(kObjects);
    const float dt = 0.02f;
    for (auto _ : state) {
        for (Plain& a : items) {
            a.duration -= dt;
            const bool end = a.duration <= 0;
            const float f = (a.cur - a.duration) / a.cur;
            Vector3 v;
            if (end)
                v = a.to;
            else if (a.type == T::None)
                v = LerpClamped(a.from, a.to, f);
            else {
                const float e = a.cur - a.duration;
                v = {ACurve::Calc(a.type, a.easeIn, e, a.cur, a.from.x, a.to.x - a.from.x),
                     ACurve::Calc(a.type, a.easeIn, e, a.cur, a.from.y, a.to.y - a.from.y),
                     ACurve::Calc(a.type, a.easeIn, e, a.cur, a.from.z, a.to.z - a.from.z)};
            }
            switch (a.kind) {
                case Plain::MoveLinear:
                case Plain::MoveEased: positions[a.object] = v; break;
                case Plain::ScaleLinear:
                case Plain::ScaleEased: scales[a.object] = v; break;
                case Plain::Fade: alphas[a.object] = end ? a.to.x : a.from.x + (a.to.x - a.from.x) * f; break;
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(positions.data());
    benchmark::DoNotOptimize(scales.data());
    benchmark::DoNotOptimize(alphas.data());
    state.counters["per_action"] =
        benchmark::Counter(kActions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopOneStep);

// The console report, and the ratio of the runners to the plain loop at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                // CPU time: on a shared machine the wall clock also counts the time others ran.
                perStep_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto runners = perStep_.find("BM_RunnersOneFixedStep");
        auto plain = perStep_.find("BM_PlainLoopOneStep");
        if (runners == perStep_.end() || plain == perStep_.end() || plain->second <= 0) return;
        std::printf("runners / plain loop: %.2fx (%.2f ns vs %.2f ns CPU per action per step)\n",
                    runners->second / plain->second, runners->second / kActions, plain->second / kActions);
    }

private:
    std::map<std::string, double> perStep_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
