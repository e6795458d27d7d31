// Grid A* with per-cell state and a (F, entry order) bucket queue.
#include "map/find_path_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace quendra {
namespace {

// Neighbour order of the search: left, down, up, right.
constexpr int kDx[4] = {-1, 0, 0, 1};
constexpr int kDy[4] = {0, -1, 1, 0};

}  // namespace

void FindPathMsg::init(int width, int height) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
    if (int64_t{m_Width} * m_Height > kMaxCells) {
        Log::Error("FindPathMsg: a " + std::to_string(width) + " x " + std::to_string(height) + " grid is too large");
        m_Width = m_Height = 0;
    }
    if (m_Width == 0 || m_Height == 0) m_Width = m_Height = 0;
    cells_ = m_Width * m_Height;
    m_Map.assign(static_cast<size_t>(cells_), 1);
    nodes_.assign(static_cast<size_t>(cells_) + 1, Node{});
    for (Bucket& b : open_) b = Bucket{};
    openCount_ = 0;
    stamp_ = 0;
    searched_ = mapChanged_ = false;
    searchedMap_.clear();
}

void FindPathMsg::destroy() {
    m_Map.clear();
    m_Map.shrink_to_fit();
    nodes_.clear();
    nodes_.shrink_to_fit();
    for (Bucket& b : open_) b = Bucket{};
    openCount_ = 0;
    searchedMap_.clear();
    m_Width = m_Height = cells_ = 0;
    searched_ = mapChanged_ = false;
}

void FindPathMsg::SetCell(int x, int y, bool open) {
    if (!Inside(x, y)) return;
    uint8_t& cell = m_Map[static_cast<size_t>(Index(x, y))];
    if (cell == static_cast<uint8_t>(open)) return;
    if (searched_ && !mapChanged_) {
        searchedMap_ = m_Map;
        mapChanged_ = true;
    }
    cell = static_cast<uint8_t>(open);
}

bool FindPathMsg::CanReach(int x, int y) const { return Inside(x, y) && m_Map[static_cast<size_t>(Index(x, y))] != 0; }

FindPathMsg::Node& FindPathMsg::At(int node) {
    Node& n = nodes_[static_cast<size_t>(node)];
    if (n.stamp != stamp_) n = Node{stamp_, kUnseen, 0, 0, -1};
    return n;
}

void FindPathMsg::Push(int node, int f) {
    assert(f >= minF_ && f - minF_ < kBuckets);
    open_[static_cast<size_t>(f % kBuckets)].nodes.push_back(node);
    ++openCount_;
}

int FindPathMsg::Pop() {
    if (openCount_ == 0) return -1;
    for (;; ++minF_) {
        Bucket& b = open_[static_cast<size_t>(minF_ % kBuckets)];
        if (b.head < b.nodes.size()) {
            --openCount_;
            return b.nodes[b.head++];
        }
        b.nodes.clear();
        b.head = 0;
    }
}

template <class Closed>
int FindPathMsg::FirstNeighbour(int x, int y, Closed closed) const {
    for (int k = 0; k < 4; ++k) {
        const int c = x + kDx[k], r = y + kDy[k];
        if (Inside(c, r) && m_Map[static_cast<size_t>(Index(c, r))] && !closed(Index(c, r))) return Index(c, r);
    }
    return -1;
}

std::optional<Point> FindPathMsg::PublicFinAroundPoint(const Point& end) const {
    if (!searched_) return end;
    const std::vector<uint8_t>& seen = mapChanged_ ? searchedMap_ : m_Map;
    auto closed = [&](int i) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        return !seen[static_cast<size_t>(i)] || (n.stamp == stamp_ && n.state == kClosed);
    };
    if (!Inside(end.X, end.Y) || !closed(Index(end.X, end.Y))) return end;
    const int n = FirstNeighbour(end.X, end.Y, closed);
    if (n < 0) return std::nullopt;
    return Point(n % m_Width, n / m_Width);
}

std::vector<Point> FindPathMsg::Path(int node) const {
    std::vector<int> chain;
    for (int at = node; at >= 0; at = nodes_[static_cast<size_t>(at)].parent) chain.push_back(at);
    std::vector<Point> path;
    path.reserve(chain.size());
    std::shared_ptr<Point> parent;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node& n = nodes_[static_cast<size_t>(*it)];
        Point p(NodeX(*it), NodeY(*it));
        p.G = n.g;
        p.H = n.h;
        p.CalcF();
        p.ParentPoint = parent;
        path.push_back(p);
        if (std::next(it) != chain.rend()) parent = std::make_shared<Point>(p);
    }
    return path;
}

std::vector<Point> FindPathMsg::FindPathList(const Vector2i& start, const Vector2i& end, bool isList, bool) {
    if (cells_ == 0) return {};
    // A new search: every cell unseen again, and the map is what this search sees.
    if (++stamp_ == 0) {
        for (Node& n : nodes_) n.stamp = 0;
        stamp_ = 1;
    }
    searched_ = true;
    mapChanged_ = false;
    searchedMap_.clear();
    for (Bucket& b : open_) b.nodes.clear(), b.head = 0;
    openCount_ = 0;

    int endX = end.x, endY = end.z;
    if (Inside(endX, endY) && !m_Map[static_cast<size_t>(Index(endX, endY))]) {
        const int n = FirstNeighbour(endX, endY, [](int) { return false; });
        if (n < 0) return {};
        endX = n % m_Width;
        endY = n / m_Width;
    }

    startX_ = start.x;
    startY_ = start.z;
    const int startNode = Inside(startX_, startY_) ? Index(startX_, startY_) : cells_;
    // Saturated, so an end far outside the grid cannot overflow the costs.
    auto cost = [&](int x, int y) {
        const int64_t d = std::llabs(int64_t{x} - endX) + std::llabs(int64_t{y} - endY);
        return static_cast<int>(std::min<int64_t>(STEP * d, int64_t{1} << 30));
    };

    if (!isList) {
        // The best neighbour of the start: smallest F, the first in neighbour order among equals.
        At(startNode);
        int best = -1, bestF = 0;
        for (int k = 0; k < 4; ++k) {
            const int c = startX_ + kDx[k], r = startY_ + kDy[k];
            if (!Inside(c, r) || !m_Map[static_cast<size_t>(Index(c, r))]) continue;
            Node& n = At(Index(c, r));
            n.state = kOpen;
            n.parent = startNode;
            n.g = OBLIQUE;
            n.h = cost(c, r);
            if (best < 0 || n.g + n.h < bestF) best = Index(c, r), bestF = n.g + n.h;
        }
        return best < 0 ? std::vector<Point>{} : Path(best);
    }

    // The end is only found when it enters the open list, which the start never does again once
    // expanded: start = end (or an end outside the grid) explores everything and finds nothing.
    // Such a search returns nothing and closes every reachable cell in whatever order, so an end
    // outside the grid is searched with no estimate at all.
    const int endNode = Inside(endX, endY) ? Index(endX, endY) : -1;
    auto estimate = [&](int x, int y) { return endNode < 0 ? 0 : cost(x, y); };

    // The start is expanded first and alone; its neighbours' F values start at its estimate + 4
    // (or at 14 without an estimate).
    minF_ = endNode < 0 ? OBLIQUE : cost(startX_, startY_) + OBLIQUE - STEP;
    for (int current = startNode; current >= 0; current = Pop()) {
        Node& cur = At(current);
        cur.state = kClosed;
        const int x = NodeX(current), y = NodeY(current), g = cur.g + OBLIQUE;
        for (int k = 0; k < 4; ++k) {
            const int c = x + kDx[k], r = y + kDy[k];
            if (!Inside(c, r)) continue;
            const int i = Index(c, r);
            if (!m_Map[static_cast<size_t>(i)]) continue;
            Node& n = At(i);
            if (n.state != kUnseen) continue;
            n.state = kOpen;
            n.parent = current;
            n.g = g;
            n.h = estimate(c, r);
            if (i == endNode) return Path(i);
            Push(i, n.g + n.h);
        }
    }
    return {};
}

}  // namespace quendra
