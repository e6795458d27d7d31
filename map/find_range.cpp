// Range search over the unit's square.
#include "map/find_range.h"

#include <algorithm>

namespace quendra {

// Closes the cells with para <= 0 in one path finder, then searches from the centre to each
// candidate and keeps paths of at most moveValue / 2 moves. With moveValue 5 and center 12, the
// centre is (2, 2) and the range 2. The first pass leaves the finder unchanged; the second opens
// one cell at a time.
std::vector<FindRangeStruct> FindRange::Init(const std::vector<PointData>& map, int center, int moveValue) {
    std::vector<FindRangeStruct> out;
    if (moveValue <= 0) return out;
    const Vector2i centre(center % moveValue, center / moveValue);
    const int range = moveValue / 2;
    const int cells = static_cast<int>(std::min<size_t>(map.size(), static_cast<size_t>(moveValue) * moveValue));
    auto cellOf = [&](int j) { return Vector2i(j % moveValue, j / moveValue); };

    FindPathMsg finder;
    finder.init(moveValue, moveValue);
    for (int j = 0; j < cells; ++j)
        if (map[static_cast<size_t>(j)].para <= 0) finder.setClosePoint(cellOf(j));

    auto tryCell = [&](int j) {
        const std::vector<Point> path = finder.FindPathList(centre, cellOf(j), true, false);
        // The path includes both ends, so 3 points are 2 moves; an unreachable cell gives an empty
        // path and is dropped by the size test.
        const int moves = static_cast<int>(path.size()) - 1;
        if (path.size() >= 2 && moves <= range)
            out.push_back({j, moves, map[static_cast<size_t>(j)].x, map[static_cast<size_t>(j)].y});
    };
    for (int j = 0; j < cells; ++j) {
        const int para = map[static_cast<size_t>(j)].para;
        if (j != center && para > 0 && para != 2) tryCell(j);
    }
    for (int j = 0; j < cells; ++j) {
        if (j == center || map[static_cast<size_t>(j)].para != 0) continue;
        // Without this the finder would swap the blocked end for an open neighbour and measure the
        // distance to that. It is closed again afterwards so later paths cannot cross it.
        finder.setOpenPoint(cellOf(j));
        tryCell(j);
        finder.setClosePoint(cellOf(j));
    }
    return out;
}

}  // namespace quendra
