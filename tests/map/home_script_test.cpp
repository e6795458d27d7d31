// The home scene driven by a script through `quendra script`, as the script tool's users do:
// pointer and finger injection, taps, a drag and a pinch, and path queries, all through the
// names the whole shell exports.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace quendra {
namespace {

// Each injected press, move or release is followed by coroutine.step, so the scene handles it
// before the next one arrives. The callbacks from rec read the variable log when they run, so
// assigning a new table to it between parts starts a fresh record without registering them again.
// The expected pinch is the growth of the finger gap in world units, as the fingers go from 100 to
// 200 pixels apart. In the range query, centre 12 counts from zero although Lua fills the table
// from 1: it is cell (2, 2), stored at map[13].
const char* const kScript = R"(
local P = Engine.PointerInput
local log = {}
local function rec(name) return function(o) log[#log + 1] = name .. ':' .. o.name end end

local cam = Engine.GameObject.New('home camera')
cam.tag = 'HouseCamera'
local camera = cam:AddComponent('Camera')
cam:AddComponent('HouseCamera')
local function building(name, x, y)
    local go = Engine.GameObject.New(name)
    go.transform.position = Engine.Vector3.New(x, y, 0)
    local e = go:AddComponent('HouseEntity')
    e:Reset(1, 1)
    e:AddOnClick(rec('tap'))
    e:AddOnDrag(rec('start'), rec('drag'), rec('end'), rec('cancel'))
    return e
end
local a = building('a', 0, 0)
local b = building('b', 3, 0)
coroutine.step(1)
local function screen(x, y)
    local s = camera:WorldToScreenPoint(Engine.Vector3.New(x, y, 0))
    return s.x, s.y
end

-- A tap on a, and one on b whose pointer moved less than 5 pixels.
local ax, ay = screen(0, 0)
P.PressPointer(ax, ay) coroutine.step(1)
P.ReleasePointer(ax, ay) coroutine.step(1)
local bx, by = screen(3, 0)
P.PressPointer(bx, by) coroutine.step(1)
P.MovePointer(bx + 3, by) coroutine.step(1)
P.ReleasePointer(bx + 3, by) coroutine.step(1)
print('taps', table.concat(log, ','))
log = {}

-- b in editing: pressed, dragged to (1, -2), released.
b:SetHouseState(House.HouseState.Select) coroutine.step(1)
P.PressPointer(bx, by) coroutine.step(1)
local tx, ty = screen(1, -2)
P.MovePointer(tx, ty) coroutine.step(1)
P.ReleasePointer(tx, ty) coroutine.step(1)
local at = b.transform.position
print('drag', table.concat(log, ','), string.format('%.2f %.2f', at.x, at.y), b.DragState)
print('camera', string.format('%.2f %.2f', cam.transform.localPosition.x, cam.transform.localPosition.y))
b:SetHouseState(House.HouseState.None)

-- Two fingers on a pinch tool: no scale call until one moves.
local gui = Engine.GameObject.New('gui camera')
gui.tag = 'GuiCamera'
local guiCamera = gui:AddComponent('Camera')
local tool = Engine.GameObject.New('view'):AddComponent('DoubleScaleTool')
local pinches = {}
tool:init(function() end, function(mouse, s, d) pinches[#pinches + 1] = d end)
P.TouchDown(0, 100, 100) P.TouchDown(1, 200, 100) coroutine.step(2)
print('pinches before a move', #pinches)
P.TouchMove(1, 300, 100) coroutine.step(1)
local function wx(x) return guiCamera:ScreenToWorldPoint(Engine.Vector3.New(x, 100, 0)).x end
local expected = (wx(300) - wx(100)) - (wx(200) - wx(100))
print('pinch', #pinches, math.abs(pinches[1] - expected) < 1e-4)
P.TouchUp(0) P.TouchUp(1) coroutine.step(1)

-- Path queries.
local f = Quendra.FindPathMsg.New()
f:init(3, 3)
local cells = {}
for i, p in ipairs(f:FindPathList(Quendra.Vector2i.New(0, 0), Quendra.Vector2i.New(2, 2), true, false)) do
    cells[i] = p.X .. ',' .. p.Y
end
print('path', table.concat(cells, ' '))
local map = {}
for i = 1, 25 do
    local d = FindRange.PointData.New()
    d.para, d.x, d.y = 1, (i - 1) % 5, math.floor((i - 1) / 5)
    map[i] = d
end
print('range', #FindRange.Init(map, 12, 5), #Quendra.FindRange.FindRange.Init(map, 12, 5))
)";

// Runs the script in a separate process through the built command, so it sees just the names that
// command exports and nothing registered by this test binary.
TEST(HomeScript, PointerFingersAndPathsFromAScript) {
    test::TempDir dir;
    test::WriteFile(dir / "home.lua", kScript);
    const auto r = test::RunCommand(std::string(QUENDRA_BIN_DIR) + "/quendra", {"script", dir / "home.lua"}, true);
    // Stops here on a failed run and shows its output, as the line checks below would then add
    // only noise.
    ASSERT_EQ(r.status, 0) << r.output;
    // Lua's print puts a tab between its arguments, hence the \t. In the drag line, b reports one
    // drag in the press frame and one in the move frame, then end and cancel on release; the
    // closing 0 is HouseDragEnd. The range is 12 both times: four cells one move away and eight at
    // two moves, without the centre.
    for (const char* line : {
             "taps\ttap:a,tap:b",
             "drag\tstart:b,drag:b,drag:b,end:b,cancel:b\t1.00 -2.00\t0",
             "camera\t0.00 0.00",
             "pinches before a move\t0",
             "pinch\t1\ttrue",
             "path\t0,0 0,1 0,2 1,2 2,2",
             "range\t12\t12",
         }) {
        // Looks for each line anywhere in the output, so other printed text and the order of the
        // lines do not matter.
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
}

}  // namespace
}  // namespace quendra
