// Path finding: the per-cell-state finder against the plain list search it replaces, on 64 x 64
// maps with 30 % walls between random open cells; and the range search over a 9 x 9 square on
// each of the two finders.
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

struct Map {
    std::vector<Vector2i> walls;
    std::vector<Query> queries;
};

// Eight maps of walls with sixteen queries each, the same for both finders.
struct Maps {
    static constexpr int kSize = 64;
    std::vector<Map> maps;
    double cellsPerPath = 0;
    Maps() {
        std::mt19937 rng(7);
        std::bernoulli_distribution wall(0.3);
        std::uniform_int_distribution<int> cell(0, kSize * kSize - 1);
        size_t cells = 0, paths = 0;
        for (int m = 0; m < 8; ++m) {
            Map map;
            std::vector<bool> open(kSize * kSize, true);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    if (wall(rng)) map.walls.push_back({x, y}), open[static_cast<size_t>(x + y * kSize)] = false;
            auto openCell = [&] {
                int i;
                do i = cell(rng);
                while (!open[static_cast<size_t>(i)]);
                return Vector2i(i % kSize, i / kSize);
            };
            for (int i = 0; i < 16; ++i) map.queries.push_back({openCell(), openCell()});
            FindPathMsg f;
            f.init(kSize, kSize);
            for (const Vector2i& w : map.walls) f.setClosePoint(w);
            for (const Query& q : map.queries) cells += f.FindPathList(q.start, q.end, true, false).size(), ++paths;
            maps.push_back(std::move(map));
        }
        cellsPerPath = static_cast<double>(cells) / static_cast<double>(paths);
    }
};

const Maps& Shared() {
    static const Maps m;
    return m;
}

// Each iteration is one search; the finders are set up outside the timing, one per map.
template <class Finder, class Search>
void Run(benchmark::State& state, Search search) {
    const Maps& m = Shared();
    std::vector<Finder> finders(m.maps.size());
    for (size_t i = 0; i < m.maps.size(); ++i) {
        finders[i].init(Maps::kSize, Maps::kSize);
        for (const Vector2i& w : m.maps[i].walls) finders[i].setClosePoint(w);
    }
    size_t n = 0;
    for (auto _ : state) {
        const size_t map = (n / 16) % m.maps.size();
        benchmark::DoNotOptimize(search(finders[map], m.maps[map].queries[n % 16]));
        ++n;
    }
    state.counters["cells/path"] = m.cellsPerPath;
}

void BM_FindPath_Fast(benchmark::State& state) {
    Run<FindPathMsg>(state, [](FindPathMsg& f, const Query& q) { return f.FindPathList(q.start, q.end, true, false); });
}
BENCHMARK(BM_FindPath_Fast)->Unit(benchmark::kMicrosecond);

void BM_FindPath_PlainLists(benchmark::State& state) {
    Run<test::ReferenceFinder>(state,
                               [](test::ReferenceFinder& f, const Query& q) { return f.FindPathList(q.start, q.end, true); });
}
BENCHMARK(BM_FindPath_PlainLists)->Unit(benchmark::kMicrosecond);

// A 9 x 9 square around its centre: one wall, target-only, walk-through or open cell in ten is
// each of the first three kinds.
std::vector<PointData> RangeMap() {
    std::mt19937 rng(11);
    std::discrete_distribution<int> kind({1, 1, 1, 7});
    const int paras[] = {-1, 0, 2, 1};
    std::vector<PointData> map;
    for (int i = 0; i < 81; ++i) map.push_back({paras[kind(rng)], i % 9, i / 9});
    map[40].para = 1;
    return map;
}

void BM_FindRange_9x9_Fast(benchmark::State& state) {
    const std::vector<PointData> map = RangeMap();
    for (auto _ : state) benchmark::DoNotOptimize(FindRange::Init(map, 40, 9));
}
BENCHMARK(BM_FindRange_9x9_Fast)->Unit(benchmark::kMicrosecond);

void BM_FindRange_9x9_PlainLists(benchmark::State& state) {
    const std::vector<PointData> map = RangeMap();
    for (auto _ : state) benchmark::DoNotOptimize(test::ReferenceRange(map, 40, 9));
}
BENCHMARK(BM_FindRange_9x9_PlainLists)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quendra

BENCHMARK_MAIN();
