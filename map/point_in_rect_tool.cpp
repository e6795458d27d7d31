// Even-odd point in polygon.
#include "map/point_in_rect_tool.h"

namespace quendra {

bool PointInRectTool::PointInRect(const std::vector<Vector3>& uvs, const Vector3& postion) {
    bool inside = false;
    const size_t n = uvs.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector3& a = uvs[i];
        const Vector3& b = uvs[j];
        // The crossing test only divides when the two corners lie on different sides of the point's y.
        if ((postion.y < b.y) != (postion.y < a.y) && postion.x < a.x + (b.x - a.x) * (postion.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

}  // namespace quendra
