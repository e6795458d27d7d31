// Path finding: the per-cell-state finder against the plain list search it replaces, on 64 x 64
// maps with 30 % walls between random open cells; and a range search over a 9 x 9 square.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "map/find_path_msg.h"
#include "map/find_range.h"
#include "tests/map/path_reference.h"

namespace quendra {
namespace {

struct Query {
    Vector2i start, end;
};

// Walls and queries, the same for both finders.
struct Maps {
    static constexpr int kSize = 64;
    std::vector<Vector2i> walls;
    std::vector<Query> queries;
    Maps() {
        std::mt19937 rng(7);
        std::bernoulli_distribution wall(0.3);
        std::vector<bool> open(kSize * kSize, true);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (wall(rng)) walls.push_back({x, y}), open[static_cast<size_t>(x + y * kSize)] = false;
        std::uniform_int_distribution<int> cell(0, kSize * kSize - 1);
        auto openCell = [&] {
            int i;
            do i = cell(rng);
            while (!open[static_cast<size_t>(i)]);
            return Vector2i(i % kSize, i / kSize);
        };
        for (int i = 0; i < 64; ++i) queries.push_back({openCell(), openCell()});
    }
};

const Maps& Shared() {
    static const Maps m;
    return m;
}

template <class Finder, class Search>
void Run(benchmark::State& state, Search search) {
    const Maps& m = Shared();
    Finder f;
    f.init(Maps::kSize, Maps::kSize);
    for (const Vector2i& w : m.walls) f.setClosePoint(w);
    size_t q = 0, cells = 0;
    for (auto _ : state) {
        const Query& query = m.queries[q++ % m.queries.size()];
        auto path = search(f, query);
        cells += path.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["cells/path"] = benchmark::Counter(static_cast<double>(cells) / static_cast<double>(state.iterations()));
}

void BM_FindPath_Fast(benchmark::State& state) {
    Run<FindPathMsg>(state, [](FindPathMsg& f, const Query& q) { return f.FindPathList(q.start, q.end, true, false); });
}
BENCHMARK(BM_FindPath_Fast);

void BM_FindPath_PlainLists(benchmark::State& state) {
    Run<test::ReferenceFinder>(state,
                               [](test::ReferenceFinder& f, const Query& q) { return f.FindPathList(q.start, q.end, true); });
}
BENCHMARK(BM_FindPath_PlainLists)->Unit(benchmark::kMillisecond);

void BM_FindRange_9x9(benchmark::State& state) {
    std::mt19937 rng(11);
    std::discrete_distribution<int> kind({1, 1, 1, 7});  // -1, 0, 2, 1
    const int paras[] = {-1, 0, 2, 1};
    std::vector<PointData> map;
    for (int i = 0; i < 81; ++i) map.push_back({paras[kind(rng)], i % 9, i / 9});
    map[40].para = 1;
    for (auto _ : state) benchmark::DoNotOptimize(FindRange::Init(map, 40, 9));
}
BENCHMARK(BM_FindRange_9x9)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quendra

BENCHMARK_MAIN();
