// List operations over search nodes.
#include "map/point.h"

namespace quendra {

// Scans a node list from front to back, comparing X and Y for lookups and F for the minimum.
bool ListHelper::Exists(const PointList& points, int x, int y) {
    for (const auto& p : points)
        if (p->X == x && p->Y == y) return true;
    return false;
}

std::shared_ptr<Point> ListHelper::Get(const PointList& points, const Point& point) {
    for (const auto& p : points)
        if (p->X == point.X && p->Y == point.Y) return p;
    return nullptr;
}

std::shared_ptr<Point> ListHelper::MinPoint(const PointList& points) {
    std::shared_ptr<Point> best;
    for (const auto& p : points)
        if (!best || p->F < best->F) best = p;
    return best;
}

}  // namespace quendra
