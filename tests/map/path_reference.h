// The path finder and the range search as first written: the closed list rebuilt from the map
// by every search, membership by linear scans, and a stable sort of the open list before every
// step. The tests hold the fast ones to exactly their results.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "map/find_range.h"
#include "map/point.h"

namespace quendra::test {

// Searches a grid of open and blocked cells, with speed given up for plainness. init sets the size
// and opens every cell, the two setters change single cells, and FindPathList then refills the
// closed list from the map and walks outward from the start. Each point found links to its parent,
// so the answer is read backwards from the goal and reversed. ReferenceRange runs one such search
// per candidate cell and keeps those near enough to the centre.
class ReferenceFinder {
public:
    void init(int width, int height) {
        m_Width = width;
        m_Height = height;
        m_Map.assign(static_cast<size_t>(width * height), true);
        CloseList.clear();
        OpenList.clear();
    }
    // Cells are stored row by row: in a grid 5 wide, (3,2) is index 3 + 2 * 5 = 13. The cell must
    // lie inside the grid. A change takes effect on the closed list at the next FindPathList.
    void setClosePoint(Vector2i v) { m_Map[static_cast<size_t>(v.x + v.z * m_Width)] = false; }
    void setOpenPoint(Vector2i v) { m_Map[static_cast<size_t>(v.x + v.z * m_Width)] = true; }

    // Returns copies from start to goal, both included, or an empty vector when there is no way.
    // With isList false it holds just the start and the best neighbour.
    std::vector<Point> FindPathList(Vector2i start, Vector2i end, bool isList) {
        auto startPoint = std::make_shared<Point>(start.x, start.z);
        auto endPoint = std::make_shared<Point>(end.x, end.z);
        // A search stops with points still in the open list; left there, they would compete in the
        // next one.
        OpenList.clear();
        CloseList.clear();
        // The closed list holds blocked cells and cells already expanded alike, so it has to be
        // rebuilt to forget the previous search.
        for (int i = 0; i < static_cast<int>(m_Map.size()); ++i)
            if (!m_Map[static_cast<size_t>(i)]) ListHelper::Add(CloseList, i % m_Width, i / m_Width);
        // A blocked goal is replaced by its first open neighbour. If that neighbour is the start
        // itself, a full search finds nothing.
        endPoint = FinAroundPoint(endPoint);
        if (!endPoint) return {};
        std::shared_ptr<Point> found = isList ? FindPath(startPoint, endPoint) : FindOneStep(startPoint, endPoint);
        std::vector<Point> path;
        for (auto p = found; p; p = p->ParentPoint) path.push_back(*p);
        std::reverse(path.begin(), path.end());
        return path;
    }

    // Works on the closed list as the last search left it, expanded cells included. Right after
    // init that list is empty, so even a blocked point comes back unchanged.
    std::optional<Point> PublicFinAroundPoint(const Point& end) {
        auto p = FinAroundPoint(std::make_shared<Point>(end));
        if (!p) return std::nullopt;
        return *p;
    }

    // Looks at the cell's own flag, not at a route: an open cell walled in on all sides still
    // counts as reachable. An index past the last cell gives false.
    bool CanReach(int x, int y) const {
        const int i = x + y * m_Width;
        return i < static_cast<int>(m_Map.size()) && m_Map[static_cast<size_t>(i)];
    }

private:
    std::shared_ptr<Point> FinAroundPoint(std::shared_ptr<Point> end) {
        if (!ListHelper::Exists(CloseList, *end)) return end;
        PointList around = SurroundPoints(*end);
        return around.empty() ? nullptr : around.front();
    }

    PointList SurroundPoints(const Point& p) {
        PointList out;
        // Columns are the outer loop, so the neighbours of (1,1) come out as (0,1), (1,0), (1,2),
        // (2,1). This order decides ties between equal costs and which neighbour stands in for a
        // blocked goal. The distance test drops the cell itself and the diagonals.
        for (int c = p.X - 1; c <= p.X + 1; ++c)
            for (int r = p.Y - 1; r <= p.Y + 1; ++r)
                if (c >= 0 && c < m_Width && r >= 0 && r < m_Height && m_Map[static_cast<size_t>(c + r * m_Width)] &&
                    !ListHelper::Exists(CloseList, c, r) && std::abs(c - p.X) + std::abs(r - p.Y) == 1)
                    out.push_back(std::make_shared<Point>(c, r));
        return out;
    }

    // A step costs 14 and the estimate is 10 per cell of Manhattan distance. Going from (0,0) to
    // (0,1) with goal (2,2) gives G = 14 and H = 10 * (2 + 1) = 30. CalcF must come last, since
    // the open list is sorted by F.
    void Found(const std::shared_ptr<Point>& parent, const std::shared_ptr<Point>& p, const Point& end) {
        p->ParentPoint = parent;
        p->G = parent->G + 14;
        p->H = 10 * (std::abs(p->X - end.X) + std::abs(p->Y - end.Y));
        p->CalcF();
    }

    std::shared_ptr<Point> FindPath(const std::shared_ptr<Point>& start, const std::shared_ptr<Point>& end) {
        OpenList.push_back(start);
        if (ListHelper::Exists(CloseList, *end)) return nullptr;
        while (!OpenList.empty()) {
            // Stability matters: points with equal F keep the order in which they were added, and
            // that picks one path among several equally long ones.
            std::stable_sort(OpenList.begin(), OpenList.end(),
                             [](const std::shared_ptr<Point>& a, const std::shared_ptr<Point>& b) { return a->F < b->F; });
            std::shared_ptr<Point> current = OpenList.front();
            OpenList.erase(std::find(OpenList.begin(), OpenList.end(), current));
            CloseList.push_back(current);
            for (const auto& p : SurroundPoints(*current)) {
                // A cell already waiting keeps its first parent and cost.
                if (ListHelper::Exists(OpenList, *p)) continue;
                Found(current, p, *end);
                OpenList.push_back(p);
            }
            // The search ends as soon as the goal enters the open list, without waiting for it to
            // be the cheapest. A start equal to the goal is closed at once and cannot enter again,
            // so the list runs dry and the result is null.
            if (auto e = ListHelper::Get(OpenList, *end)) return e;
        }
        return nullptr;
    }

    // Ranks only the start's direct neighbours, so the chosen cell may still lead into a dead end.
    std::shared_ptr<Point> FindOneStep(const std::shared_ptr<Point>& start, const std::shared_ptr<Point>& end) {
        for (const auto& p : SurroundPoints(*start)) {
            Found(start, p, *end);
            OpenList.push_back(p);
        }
        if (OpenList.empty()) return nullptr;
        return ListHelper::MinPoint(OpenList);
    }

    // True means open.
    std::vector<bool> m_Map;
    int m_Width = 0, m_Height = 0;
    PointList CloseList, OpenList;
};

// The range search over the plain finder. `map` holds at most moveValue x moveValue cells.
inline std::vector<FindRangeStruct> ReferenceRange(const std::vector<PointData>& map, int center, int moveValue) {
    std::vector<FindRangeStruct> canReachList;
    const Vector2i centerPos(center % moveValue, center / moveValue);
    // Integer division: a moveValue of 5 allows 2 steps.
    const int range = moveValue / 2;
    ReferenceFinder finder;
    finder.init(moveValue, moveValue);
    const int count = static_cast<int>(map.size());
    for (int i = 0; i < count; ++i)
        if (map[static_cast<size_t>(i)].para <= 0) finder.setClosePoint({i % moveValue, i / moveValue});
    auto search = [&](int j) {
        const Vector2i desPos(j % moveValue, j / moveValue);
        const std::vector<Point> path = finder.FindPathList(centerPos, desPos, true);
        // The path counts the centre too, so three cells are two steps.
        if (path.size() >= 2 && static_cast<int>(path.size()) - 1 <= range)
            canReachList.push_back(
                {j, static_cast<int>(path.size()) - 1, map[static_cast<size_t>(j)].x, map[static_cast<size_t>(j)].y});
    };
    for (int j = 0; j < count; ++j) {
        const int para = map[static_cast<size_t>(j)].para;
        // Cells with para 2 were left open, so paths may cross them, but they are not reported
        // themselves.
        if (j == center || para <= 0 || para == 2) continue;
        search(j);
    }
    for (int j = 0; j < count; ++j) {
        // Only para 0 gets this second pass; negative cells stay closed throughout. Each cell is
        // opened for its own search and closed again, so it can be a destination but not a passage
        // to another cell.
        if (j == center || map[static_cast<size_t>(j)].para != 0) continue;
        finder.setOpenPoint({j % moveValue, j / moveValue});
        search(j);
        finder.setClosePoint({j % moveValue, j / moveValue});
    }
    return canReachList;
}

}  // namespace quendra::test
