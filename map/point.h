// Grid coordinates and search nodes of the path finder, and the list operations of a plain search.
#pragma once

#include <memory>
#include <vector>

namespace quendra {

// A grid cell: column x, row z.
struct Vector2i {
    int x = 0;
    int z = 0;
    Vector2i() = default;
    Vector2i(int _x, int _z) : x(_x), z(_z) {}
    bool operator==(const Vector2i&) const = default;
};

// One node of a search. The parent is shared, so a copied path keeps its whole chain.
struct Point {
    std::shared_ptr<Point> ParentPoint;
    int F = 0;
    int G = 0;
    int H = 0;
    int X = 0;
    int Y = 0;

    Point() = default;
    Point(int x, int y) : X(x), Y(y) {}
    void CalcF() { F = G + H; }
};

using PointList = std::vector<std::shared_ptr<Point>>;

// Lookups by coordinates over a list of nodes, in list order.
struct ListHelper {
    static bool Exists(const PointList& points, const Point& point) { return Exists(points, point.X, point.Y); }
    static bool Exists(const PointList& points, int x, int y);
    static std::shared_ptr<Point> Get(const PointList& points, const Point& point);
    static void Add(PointList& points, int x, int y) { points.push_back(std::make_shared<Point>(x, y)); }
    // The node with the smallest F, the earliest in the list among equals; null for an empty list.
    static std::shared_ptr<Point> MinPoint(const PointList& points);
};

}  // namespace quendra
