// Range search over a unit's square, and the point-in-polygon test.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "map/find_range.h"
#include "map/path_reference.h"
#include "map/point_in_rect_tool.h"

namespace quendra {

void PrintTo(const FindRangeStruct& r, std::ostream* os) {
    *os << "{index " << r.index << ", distance " << r.distance << ", x " << r.x << ", y " << r.y << "}";
}

namespace {

using Results = std::vector<FindRangeStruct>;

// A moveValue x moveValue map of `para` everywhere; x, y carry the cell's own column and row.
std::vector<PointData> Square(int moveValue, int para) {
    std::vector<PointData> map;
    for (int i = 0; i < moveValue * moveValue; ++i) map.push_back({para, i % moveValue, i / moveValue});
    return map;
}

FindRangeStruct R(int index, int distance, int moveValue = 5) { return {index, distance, index % moveValue, index / moveValue}; }

TEST(FindRange, ListsTheCellsWithinRange) {
    struct Case {
        const char* name;
        std::vector<PointData> map;
        Results expected;
    };
    std::vector<PointData> open = Square(5, 1);
    std::vector<PointData> target = open;
    target[13].para = 0;  // right of the centre: a destination one cannot walk through
    std::vector<PointData> through = open;
    through[7].para = 2;  // above the centre: walkable, never listed
    through[6].para = through[8].para = -1;
    std::vector<PointData> walls = open;
    walls[7].para = walls[11].para = walls[13].para = walls[17].para = -1;
    const Case cases[] = {
        {"5 x 5 open: within 2 moves, corners out", open,
         {R(2, 2), R(6, 2), R(7, 1), R(8, 2), R(10, 2), R(11, 1), R(13, 1), R(14, 2), R(16, 2), R(17, 1), R(18, 2),
          R(22, 2)}},
        {"para 0 listed last; the cell behind it needs 4 moves", target,
         {R(2, 2), R(6, 2), R(7, 1), R(8, 2), R(10, 2), R(11, 1), R(16, 2), R(17, 1), R(18, 2), R(22, 2), R(13, 1)}},
        {"para 2 is walked through but not listed", through,
         {R(2, 2), R(10, 2), R(11, 1), R(13, 1), R(14, 2), R(16, 2), R(17, 1), R(18, 2), R(22, 2)}},
        {"walled in: nothing", walls, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindRange::Init(c.map, 12, 5), c.expected);
    }
}

TEST(FindRange, ResultsCarryTheScriptsCoordinates) {
    std::vector<PointData> map = Square(3, 1);
    for (auto& cell : map) cell.x += 100, cell.y -= 7;
    const Results got = FindRange::Init(map, 4, 3);
    ASSERT_FALSE(got.empty());
    for (const auto& r : got) {
        EXPECT_EQ(r.x, map[static_cast<size_t>(r.index)].x);
        EXPECT_EQ(r.y, map[static_cast<size_t>(r.index)].y);
    }
}

TEST(FindRange, ShortAndOddMaps) {
    // Only the 10 cells given are searched (none of the missing rows is listed); a moveValue of
    // 0 or an empty map gives nothing.
    std::vector<PointData> shortMap = Square(5, 1);
    shortMap.resize(10);
    EXPECT_EQ(FindRange::Init(shortMap, 7, 5), (Results{R(1, 2), R(2, 1), R(3, 2), R(5, 2), R(6, 1), R(8, 1), R(9, 2)}));
    EXPECT_TRUE(FindRange::Init(Square(5, 1), 12, 0).empty());
    EXPECT_TRUE(FindRange::Init({}, 0, 3).empty());
}

// Random squares of every kind of cell, some shorter than moveValue x moveValue, around random
// centres: the same results, in the same order, as the range search over the plain finder.
TEST(FindRange, SameResultsAsThePlainSearchOnRandomMaps) {
    std::mt19937 rng(77);
    std::discrete_distribution<int> kind({2, 2, 2, 5, 1});
    const int paras[] = {-1, 0, 2, 1, 3};
    for (int round = 0; round < 300; ++round)
        for (int moveValue = 1; moveValue <= 9; ++moveValue) {
            const int cells = moveValue * moveValue;
            std::vector<PointData> map;
            const int length = round % 5 == 0 ? std::uniform_int_distribution<int>(0, cells)(rng) : cells;
            for (int i = 0; i < length; ++i) map.push_back({paras[kind(rng)], i % moveValue + 10, i / moveValue + 20});
            const int center = std::uniform_int_distribution<int>(0, cells - 1)(rng);
            ASSERT_EQ(FindRange::Init(map, center, moveValue), test::ReferenceRange(map, center, moveValue))
                << "moveValue " << moveValue << ", centre " << center << ", " << length << " cells";
        }
}

TEST(PointInRectTool, HalfOpenCrossings) {
    const std::vector<Vector3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const std::vector<Vector3> diamond = {{0, -0.5f, 0}, {0.86f, 0, 0}, {0, 0.5f, 0}, {-0.86f, 0, 0}};
    struct Case {
        const char* name;
        const std::vector<Vector3>* poly;
        Vector3 p;
        bool inside;
    };
    const std::vector<Vector3> none;
    const Case cases[] = {
        {"inside", &square, {1, 1, 0}, true},
        {"on the left edge", &square, {0, 1, 0}, true},
        {"on the right edge", &square, {2, 1, 0}, false},
        {"left of it", &square, {-0.1f, 1, 0}, false},
        {"above it", &square, {1, 2.5f, 0}, false},
        {"z is ignored", &square, {1, 1, 99}, true},
        {"diamond centre", &diamond, {0, 0, 0}, true},
        {"diamond beside its tip", &diamond, {0.8f, 0.4f, 0}, false},
        {"no corners", &none, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointInRectTool::PointInRect(*c.poly, c.p), c.inside);
    }
    EXPECT_TRUE(PointInRectTool::CreateList().empty());
}

}  // namespace
}  // namespace quendra
