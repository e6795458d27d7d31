// PointInRectTool: whether a point lies inside a polygon given by its corners (x and y only,
// even-odd rule with half-open crossings: a point on a left edge is inside, on a right edge outside).
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace quendra {

class PointInRectTool {
public:
    static std::vector<Vector3> CreateList() { return {}; }
    static bool PointInRect(const std::vector<Vector3>& uvs, const Vector3& postion);
};

}  // namespace quendra
