// The grid path finder: its edge cases, and the same paths as the plain search on random maps.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "map/find_path_msg.h"
#include "map/path_reference.h"

namespace quendra {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// Keeps just the coordinates, so expected paths can be written as plain pairs. Costs and parent
// links are dropped here and are checked in CostsAndParentsAlongThePath.
Cells CellsOf(const std::vector<Point>& path) {
    Cells out;
    for (const Point& p : path) out.push_back({p.X, p.Y});
    return out;
}

// Rows from the top line down are y = 0, 1, ...; '#' is blocked.
FindPathMsg Grid(const std::vector<std::string>& rows) {
    // The width comes from the first row, so there must be at least one row and the rows should be
    // equally long. The text is indexed as rows[y][x], line first, while points are given as {x,
    // y}.
    FindPathMsg f;
    f.init(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == '#') f.setClosePoint({x, y});
    return f;
}

// One search on its own map. With isList true, path holds the whole route including the start;
// with false it holds the start and the one neighbour chosen next. An empty path means the search
// gives nothing.
struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    Vector2i start, end;
    bool isList;
    Cells path;
};

TEST(FindPathMsg, EdgeCases) {
    // Several results hang on the tie rule. From (0, 0) towards (2, 2), cells (0, 1) and (1, 0)
    // both have F = 14 + 30 = 44, and the route must take (0, 1). Changing the order in which
    // neighbours are tried would change these paths without making them longer.
    const PathCase cases[] = {
        {"start = end gives nothing", {"...", "...", "..."}, {1, 1}, {1, 1}, true, {}},
        {"3 x 3: (0, 1) before (1, 0) on equal F", {"...", "...", "..."}, {0, 0}, {2, 2}, true,
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"blocked end with an open left neighbour ends on it", {".....", "...#.", "....."}, {0, 1}, {3, 1}, true,
         {{0, 1}, {1, 1}, {2, 1}}},
        {"blocked end without open neighbours gives nothing", {".#.", "###", ".#."}, {0, 0}, {1, 1}, true, {}},
        {"blocked start is still expanded", {"#..", "...", "..."}, {0, 0}, {2, 0}, true, {{0, 0}, {1, 0}, {2, 0}}},
        {"unreachable end gives nothing", {"..#..", "..#..", "..#.."}, {0, 0}, {4, 2}, true, {}},
        {"one step: the start and its best neighbour", {"...", "...", "..."}, {0, 0}, {2, 2}, false, {{0, 0}, {0, 1}}},
        {"one step from the end itself still steps", {"...", "...", "..."}, {1, 1}, {1, 1}, false, {{1, 1}, {0, 1}}},
        {"one step walled in gives nothing", {".#.", "#.#", ".#."}, {1, 1}, {0, 0}, false, {}},
        {"end outside the grid gives nothing", {"...", "..."}, {0, 0}, {5, 5}, true, {}},
        {"an end far outside the grid overflows no cost", {"...", "..."}, {0, 0}, {INT_MAX, INT_MIN}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new finder, because a search leaves closed cells behind that
        // PublicFinAroundPoint can still see.
        FindPathMsg f = Grid(c.rows);
        EXPECT_EQ(CellsOf(f.FindPathList(c.start, c.end, c.isList, false)), c.path);
    }
}

TEST(FindPathMsg, BlockedEndMovesToItsFirstOpenNeighbour) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vector2i end;
        std::pair<int, int> last;
    };
    // In the second case column 2 is blocked in rows 0 to 2, so the route has to cross at (2, 3):
    // five steps to get there and three more up to (3, 1).
    const Case cases[] = {
        // (3, 1) blocked; its left neighbour comes first.
        {"left neighbour open", {".....", "...#.", "....."}, {3, 1}, {2, 1}},
        // (2, 1) blocked with left, up and down blocked: only the right one is left, reached around.
        {"only the right neighbour open", {"..#..", ".##..", "..#..", "....."}, {2, 1}, {3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FindPathMsg f = Grid(c.rows);
        const Cells path = CellsOf(f.FindPathList({0, 0}, c.end, true, false));
        // Stops the test on an empty path, since back() on an empty vector is undefined.
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), c.last);
        // Neighbouring cells must differ by one in exactly one axis, so this rules out diagonal
        // steps, gaps and repeated cells without fixing the whole route.
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_EQ(std::abs(path[i].first - path[i - 1].first) + std::abs(path[i].second - path[i - 1].second), 1);
    }
}

TEST(FindPathMsg, CostsAndParentsAlongThePath) {
    FindPathMsg f = Grid({"...", "...", "..."});
    const std::vector<Point> path = f.FindPathList({0, 0}, {2, 2}, true, false);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_FALSE(path[0].ParentPoint);
    EXPECT_EQ(path[0].F, 0);
    // Each step adds 14 to G, even though the steps are straight. H fits 10 for each cell of
    // horizontal plus vertical distance: from (0, 1) to (2, 2) that is 2 + 1 = 3 cells, so 30, and
    // F is 14 + 30 = 44.
    EXPECT_EQ(path[1].G, 14);
    EXPECT_EQ(path[1].H, 30);
    EXPECT_EQ(path[1].F, 44);
    // Four steps of 14 from the start, and no distance left at the end.
    EXPECT_EQ(path[4].G, 56);
    EXPECT_EQ(path[4].H, 0);
    // Starts at 1 because the start has no parent. Every later cell must link to the one listed
    // just before it, which shows that the list runs from start to end.
    for (size_t i = 1; i < path.size(); ++i) {
        ASSERT_TRUE(path[i].ParentPoint);
        EXPECT_EQ(path[i].ParentPoint->X, path[i - 1].X);
        EXPECT_EQ(path[i].ParentPoint->Y, path[i - 1].Y);
    }
}

TEST(FindPathMsg, OneFinderSearchesManyTimesAsTheMapChanges) {
    FindPathMsg f = Grid({"...", "...", "..."});
    const Cells open = CellsOf(f.FindPathList({0, 0}, {2, 0}, true, false));
    EXPECT_EQ(open, (Cells{{0, 0}, {1, 0}, {2, 0}}));
    f.setClosePoint({1, 0});
    // With (1, 0) closed, the two-step route becomes a four-step detour through row 1.
    EXPECT_EQ(CellsOf(f.FindPathList({0, 0}, {2, 0}, true, false)), (Cells{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}));
    f.setOpenPoint({1, 0});
    // Getting the first path back shows that neither the closed mark nor the costs of the earlier
    // searches leak into a new one.
    EXPECT_EQ(CellsOf(f.FindPathList({0, 0}, {2, 0}, true, false)), open);
    f.destroy();
    EXPECT_TRUE(f.FindPathList({0, 0}, {2, 0}, true, false).empty());
}

// A size whose cell count overflows, or that no small map needs, is refused, not allocated.
TEST(FindPathMsg, OversizedGridsAreRefused) {
    // The first and last sizes exceed a 32-bit int when multiplied. The middle one, 2^21 cells,
    // fits in an int but is twice the largest allowed count, so it tests the limit itself rather
    // than the overflow.
    const std::pair<int, int> sizes[] = {{100000, 100000}, {1 << 11, 1 << 10}, {INT_MAX, 2}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        LogCapture log;
        FindPathMsg f;
        f.init(w, h);
        EXPECT_TRUE(log.Contains("FindPathMsg: a " + std::to_string(w) + " x " + std::to_string(h) + " grid is too large"));
        // A refused init leaves a finder of width 0, whose queries answer as they do for cells
        // outside a grid.
        EXPECT_EQ(f.width(), 0);
        EXPECT_FALSE(f.CanReach(0, 0));
        EXPECT_TRUE(f.FindPathList({0, 0}, {1, 0}, true, false).empty());
    }
    FindPathMsg f;
    f.init(1 << 10, 1 << 10);  // the largest allowed
    EXPECT_EQ(f.width(), 1 << 10);
}

TEST(FindPathMsg, CanReachAndCellsOutsideTheGrid) {
    FindPathMsg f = Grid({".#", ".."});
    EXPECT_TRUE(f.CanReach(0, 0));
    EXPECT_FALSE(f.CanReach(1, 0));
    // Outside the grid nothing is open, and marking there changes no cell inside.
    f.setClosePoint({2, 0});
    f.setClosePoint({-1, 1});
    // In a row-by-row layout of width 2, an unchecked (2, 0) would land on index 2, which is cell
    // (0, 1), so this cell shows whether the mark leaked inside.
    EXPECT_TRUE(f.CanReach(0, 1));
    EXPECT_FALSE(f.CanReach(2, 0));
    EXPECT_FALSE(f.CanReach(-1, 0));
    EXPECT_FALSE(f.CanReach(0, 2));
}

TEST(FindPathMsg, EndSubstitutionSeesTheLastSearchesClosedCells) {
    FindPathMsg f = Grid({"...", ".#.", "..."});
    // Before any search nothing is closed: the end stays.
    auto kept = f.PublicFinAroundPoint(Point(1, 1));
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::make_pair(kept->X, kept->Y), std::make_pair(1, 1));
    // After a search from (0, 0) to (0, 2), (0, 0) and (0, 1) are closed, (1, 1) is blocked.
    ASSERT_FALSE(f.FindPathList({0, 0}, {0, 2}, true, false).empty());
    // The neighbours are tried left, up, down, right. Left of (0, 1) is outside the grid and (0,
    // 0) above it is closed, so (0, 2) below is taken; the search reached it as its end without
    // closing it.
    auto moved = f.PublicFinAroundPoint(Point(0, 1));
    ASSERT_TRUE(moved);
    EXPECT_EQ(std::make_pair(moved->X, moved->Y), std::make_pair(0, 2));
    // A cell opened after that search still counts as blocked then.
    f.setOpenPoint({1, 1});
    // The answer rests on what the last search recorded, not on the current map. Left of (1, 1) is
    // the closed (0, 1), so the cell above, (1, 0), is taken.
    auto stale = f.PublicFinAroundPoint(Point(1, 1));
    ASSERT_TRUE(stale);
    EXPECT_EQ(std::make_pair(stale->X, stale->Y), std::make_pair(1, 0));
}

// 10,080 random maps of several sizes and wall densities, each searched twice with cells
// toggled in between, from random starts to random ends (sometimes blocked, sometimes equal):
// both finders give the same cells, costs and one-step choice, and the same end substitution
// against what the search closed.
TEST(FindPathMsg, SamePathsAsThePlainSearchOnRandomMaps) {
    // The fixed seed repeats the same generator sequence on every run, so a failure can be
    // reproduced with the same standard library.
    std::mt19937 rng(20240519);
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {4, 4}, {5, 7}, {8, 8}, {12, 9}};
    const double densities[] = {0.0, 0.15, 0.3, 0.45};
    // Equal when both are empty or both name the same cell. The has_value comparison comes first,
    // so b is read only when a and b both hold a point.
    auto same = [](const std::optional<Point>& a, const std::optional<Point>& b) {
        return a.has_value() == b.has_value() && (!a || (a->X == b->X && a->Y == b->Y));
    };
    for (int round = 0; round < 420; ++round)
        for (auto [w, h] : sizes)
            for (double density : densities) {
                FindPathMsg fast;
                test::ReferenceFinder ref;
                fast.init(w, h);
                ref.init(w, h);
                std::bernoulli_distribution wall(density);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (wall(rng)) {
                            fast.setClosePoint({x, y});
                            ref.setClosePoint({x, y});
                        }
                std::uniform_int_distribution<int> cx(0, w - 1), cy(0, h - 1);
                // The second search reuses both finders, so state left over from the first would
                // show up as a difference.
                for (int search = 0; search < 2; ++search) {
                    if (search > 0)
                        for (int k = 0; k < 3; ++k) {
                            const Vector2i cell(cx(rng), cy(rng));
                            // One answer picks the branch for both finders, which keeps their maps
                            // equal. A cell drawn twice is simply toggled back.
                            if (fast.CanReach(cell.x, cell.z)) {
                                fast.setClosePoint(cell);
                                ref.setClosePoint(cell);
                            } else {
                                fast.setOpenPoint(cell);
                                ref.setOpenPoint(cell);
                            }
                        }
                    const Vector2i start(cx(rng), cy(rng));
                    // Random ends seldom equal the start on the larger maps, so some rounds force
                    // it, such as round 0 in its first search and round 16 in its second.
                    const Vector2i end = (round + search) % 17 == 0 ? start : Vector2i(cx(rng), cy(rng));
                    for (bool isList : {true, false}) {
                        const std::vector<Point> a = fast.FindPathList(start, end, isList, false);
                        const std::vector<Point> b = ref.FindPathList(start, end, isList);
                        // The sizes must match before the loop below, which indexes b by the
                        // length of a.
                        ASSERT_EQ(a.size(), b.size()) << w << "x" << h << " from " << start.x << "," << start.z
                                                      << " to " << end.x << "," << end.z << (isList ? "" : " one step");
                        for (size_t i = 0; i < a.size(); ++i) {
                            ASSERT_EQ(std::make_tuple(a[i].X, a[i].Y, a[i].F, a[i].G, a[i].H),
                                      std::make_tuple(b[i].X, b[i].Y, b[i].F, b[i].G, b[i].H))
                                << "cell " << i;
                        }
                        // The probe has to follow directly after both searches, because the
                        // substitution depends on the cells they closed.
                        const Point probe(cx(rng), cy(rng));
                        ASSERT_TRUE(same(fast.PublicFinAroundPoint(probe), ref.PublicFinAroundPoint(probe)))
                            << "substituting " << probe.X << "," << probe.Y;
                    }
                }
            }
}

}  // namespace
}  // namespace quendra
