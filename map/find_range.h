// FindRange: the cells a unit can reach within its movement range on the square map around it,
// with the walking distance to each (one path search per candidate cell).
#pragma once

#include <vector>

#include "map/find_path_msg.h"

namespace quendra {

// One map cell as the scripts fill it. para < 0: impassable; 0: impassable but a destination;
// 2: passable, never a destination; any other positive value: passable and a destination.
struct PointData {
    int para = 0;
    int x = 0;
    int y = 0;
};

struct FindRangeStruct {
    int index = 0;
    int distance = 0;
    int x = 0;
    int y = 0;
    bool operator==(const FindRangeStruct&) const = default;
};

class FindRange {
public:
    // `map` holds moveValue x moveValue cells row by row; `center` is the unit's own cell. Passable
    // destinations first, by index, then the impassable ones, by index. Cells the map does not
    // have count as open; cells beyond moveValue x moveValue are ignored. moveValue <= 0: nothing.
    static std::vector<FindRangeStruct> Init(const std::vector<PointData>& map, int center, int moveValue);
};

}  // namespace quendra
