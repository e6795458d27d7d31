// FindPathMsg: A* on a grid of open and blocked cells, four-way moves, integer costs (14 a move,
// 10 a cell of Manhattan distance for the estimate). A cell on the open list is never re-parented
// and the next cell to expand is the one with the smallest F, the earliest entered among equals,
// so paths are fixed by the map alone. A blocked end is replaced by its first open neighbour.
//
// The search keeps a state per cell (stamped per search, so nothing is cleared between searches)
// and a bucket queue ordered by (F, entry order); one finder serves any number of searches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/point.h"

namespace quendra {

class FindPathMsg {
public:
    static constexpr bool isDirectionFour = true;
    static constexpr int OBLIQUE = 14;
    static constexpr int STEP = 10;

    // Grids beyond this many cells are refused (logged, left empty): the finder is for small maps.
    static constexpr int64_t kMaxCells = int64_t{1} << 20;

    // Every cell open. A negative size counts as 0.
    void init(int width, int height);
    // Cells outside the grid are ignored.
    void setClosePoint(const Vector2i& vec2) { SetCell(vec2.x, vec2.z, false); }
    void setOpenPoint(const Vector2i& vec2) { SetCell(vec2.x, vec2.z, true); }

    // Start to end, both included; empty when the end cannot be reached, when a blocked end has no
    // open neighbour, or when start = end. isList false: the start and its best neighbour only.
    // Diagonal moves are never made, so IsIgnoreCorner changes nothing.
    std::vector<Point> FindPathList(const Vector2i& start, const Vector2i& end, bool isList, bool IsIgnoreCorner);

    // The end substitution against the closed cells of the last search (blocked then, or
    // expanded by it): the end itself when it is not closed, else its first open neighbour.
    std::optional<Point> PublicFinAroundPoint(const Point& end) const;

    // Whether the cell is open; false outside the grid.
    bool CanReach(int x, int y) const;

    // Drops the map; searches give nothing until the next init.
    void destroy();

    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    enum : uint8_t { kUnseen = 0, kOpen = 1, kClosed = 2 };
    struct Node {
        uint32_t stamp = 0;
        uint8_t state = kUnseen;
        int g = 0, h = 0;
        int parent = -1;
    };
    // One F value's open cells in entry order, read from `head` on.
    struct Bucket {
        std::vector<int> nodes;
        size_t head = 0;
    };
    // After the start, a cell enters with F = its parent's F + 4 or + 24 (a move costs 14, the
    // estimate changes by 10) and the estimate is consistent, so the open cells' F values always
    // lie within 24 of the smallest: 32 buckets taken round-robin hold them all.
    static constexpr int kBuckets = 32;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    int Index(int x, int y) const { return x + y * m_Width; }
    void SetCell(int x, int y, bool open);
    Node& At(int node);
    void Push(int node, int f);
    int Pop();  // -1 when the open list is empty
    int NodeX(int node) const { return node == cells_ ? startX_ : node % m_Width; }
    int NodeY(int node) const { return node == cells_ ? startY_ : node / m_Width; }
    std::vector<Point> Path(int node) const;
    // The first open neighbour of (x, y) in search order, or -1; `closed` says what else is closed.
    template <class Closed>
    int FirstNeighbour(int x, int y, Closed closed) const;

    std::vector<uint8_t> m_Map;  // 1 open, 0 blocked
    int m_Width = 0;
    int m_Height = 0;
    int cells_ = 0;

    // Search state. Node `cells_` stands for a start outside the grid.
    std::vector<Node> nodes_;
    std::array<Bucket, kBuckets> open_;
    int openCount_ = 0;
    int minF_ = 0;
    uint32_t stamp_ = 0;
    int startX_ = 0, startY_ = 0;
    // The map as the last search saw it, copied only when a cell changes after that search.
    bool searched_ = false;
    bool mapChanged_ = false;
    std::vector<uint8_t> searchedMap_;
};

}  // namespace quendra
