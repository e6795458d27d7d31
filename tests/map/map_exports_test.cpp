// What scripts do with the path finder and the range search.
#include <gtest/gtest.h>

#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "map/exports.h"

namespace quendra {
namespace {

// Runs Lua chunks against the exported engine and map functions. SetUp registers the namespace
// aliases, then opens both export tables in one Lua state, and each test hands its script to Run.
// The checks are Lua asserts: a failed one raises an error that ends the chunk, and Run turns that
// error into a test failure carrying its text. The Lua state belongs to the fixture, so nothing a
// script sets reaches another test.
class MapScripts : public ::testing::Test {
protected:
    void SetUp() override {
        AliasNamespaces(lua, "Quendra", {"Engine"});
        open_engine(lua);
        open_map(lua);
    }
    void Run(const char* code) {
        LuaResult r = lua.DoString(code);
        EXPECT_TRUE(r.ok) << r.error;
    }
    LuaState lua;
};

// On an open 3x3 grid four steps at 14 each give the last point G = 56. With (0,1) closed the way
// from (0,0) to (0,2) must go round through column 1, hence five cells. A search whose start is
// its goal gives an empty list, not a single cell.
TEST_F(MapScripts, OneFinderSearchedManyTimes) {
    Run(R"(
        local f = Quendra.FindPathMsg.New()
        f:init(3, 3)
        local path = f:FindPathList(Quendra.Vector2i.New(0, 0), Quendra.Vector2i.New(2, 2), true, false)
        local cells = {}
        for i, p in ipairs(path) do cells[i] = p.X .. ',' .. p.Y end
        assert(table.concat(cells, ' ') == '0,0 0,1 0,2 1,2 2,2', table.concat(cells, ' '))
        assert(path[1].ParentPoint == nil and path[1].F == 0)
        assert(path[5].ParentPoint.X == 1 and path[5].ParentPoint.Y == 2)
        assert(path[5].ParentPoint.ParentPoint.X == 0 and path[5].G == 56)
        f:setClosePoint(Quendra.Vector2i.New(0, 1))
        assert(not f:CanReach(0, 1) and f:CanReach(1, 1))
        local again = f:FindPathList(Quendra.Vector2i.New(0, 0), Quendra.Vector2i.New(0, 2), true, false)
        assert(#again == 5 and again[2].X == 1 and again[2].Y == 0)
        local step = f:FindPathList(Quendra.Vector2i.New(0, 0), Quendra.Vector2i.New(2, 2), false, false)
        assert(#step == 2 and step[2].X == 1)
        assert(#f:FindPathList(Quendra.Vector2i.New(1, 1), Quendra.Vector2i.New(1, 1), true, false) == 0)
        f:setOpenPoint(Quendra.Vector2i.New(0, 1))
        assert(f:CanReach(0, 1))
    )");
}

// Centre 12 is cell (2,2) and the range is 5 / 2 = 2 steps. Twelve cells lie that close, but 14
// can be reached in two steps only through the closed cell 13, which leaves 11. Cell 13 comes last
// because cells with para 0 are searched after the others.
TEST_F(MapScripts, RangeSearchOverPointDataTables) {
    Run(R"(
        local map = {}
        for i = 0, 24 do
            local d = FindRange.PointData.New()
            d.para = (i == 13) and 0 or 1
            d.x, d.y = i % 5, math.floor(i / 5)
            map[i + 1] = d
        end
        local r = FindRange.FindRange.Init(map, 12, 5)
        assert(#r == 11, #r)
        assert(r[#r].index == 13 and r[#r].distance == 1 and r[#r].x == 3 and r[#r].y == 2)
        assert(r[1].index == 2 and r[1].distance == 2)
        local same = FindRange.Init(map, 12, 5)
        assert(#same == #r)
        local s = FindRange.FindRangeStruct.New()
        s.distance = 3
        assert(s.distance == 3)
        assert(Quendra.FindRange == FindRange)
    )");
}

// The corners form a square from (0,0) to (2,2). A point on its left edge counts as inside and one
// on its right edge as outside.
TEST_F(MapScripts, PointInRectWithScriptCorners) {
    Run(R"(
        local uvs = Quendra.PointInRectTool.CreateList()
        assert(#uvs == 0)
        uvs[1] = Engine.Vector3.New(0, 0, 0)
        uvs[2] = Engine.Vector3.New(2, 0, 0)
        uvs[3] = Engine.Vector3.New(2, 2, 0)
        uvs[4] = Engine.Vector3.New(0, 2, 0)
        assert(Quendra.PointInRectTool.PointInRect(uvs, Engine.Vector3.New(0, 1, 0)))
        assert(not Quendra.PointInRectTool.PointInRect(uvs, Engine.Vector3.New(2, 1, 0)))
    )");
}

}  // namespace
}  // namespace quendra
