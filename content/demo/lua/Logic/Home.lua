-- The demo's home area: a 7 x 7 isometric field of the bundle "home" under its own camera (drawn
-- over the interface's backdrop, in the lower left of the screen), two buildings whose taps reach
-- this script, and a unit that walks from the centre cell to a cell FindRange lists within its
-- range, along the path FindPathMsg finds, one MoveTo per cell.
-- Home.Build runs after "OnInitOK"; it taps each building itself through Engine.PointerInput, at
-- the screen point the camera gives for it, then starts the walk. Home.done is set when both taps
-- were reported and the walk ended.
Home = {}

local SIZE = 7                       -- cells per side; also FindRange's moveValue
local CENTRE = 3                     -- the unit's start: the middle cell
local LAYER = 8                      -- the home objects' layer, seen by the home camera only
local HALF_W, HALF_H = 0.86, 0.5     -- half a cell's width and height in world units
local ORIGIN = Engine.Vector3.New(-5.18, -5.9, 0)
local STEP_SECONDS = 0.3

-- The buildings, on cells the unit cannot cross.
local BUILDINGS = {
    {name = "Cottage", template = "HomeCottage", x = 2, y = 3},
    {name = "Tower", template = "HomeTower", x = 3, y = 1},
}

local function log(text)
    Engine.Debug.Log("demo: " .. text)
end

local function cellPosition(x, y)
    return Engine.Vector3.New(ORIGIN.x + (x - y) * HALF_W, ORIGIN.y + (x + y) * HALF_H, 0)
end

local function place(template, x, y)
    local go = Quendra.LuaHelper.GetResManager():GetHousePrefab("home", template)
    if go == nil then error("the bundle home has no " .. template) end
    go.layer = LAYER
    go.transform.position = cellPosition(x, y)
    return go
end

local function blocked(x, y)
    for _, b in ipairs(BUILDINGS) do
        if b.x == x and b.y == y then return true end
    end
    return false
end

-- The walk's end: of the cells FindRange lists, the first one at the largest distance.
local function chooseTarget()
    local map = {}
    for i = 1, SIZE * SIZE do
        local d = FindRange.PointData.New()
        d.x, d.y = (i - 1) % SIZE, math.floor((i - 1) / SIZE)
        d.para = blocked(d.x, d.y) and -1 or 1
        map[i] = d
    end
    local cells = FindRange.Init(map, CENTRE * SIZE + CENTRE, SIZE)
    local best
    for _, c in ipairs(cells) do
        if best == nil or c.distance > best.distance then best = c end
    end
    log("FindRange listed " .. #cells .. " cells within reach of the unit")
    return best
end

local function findPath(target)
    local finder = Quendra.FindPathMsg.New()
    finder:init(SIZE, SIZE)
    for _, b in ipairs(BUILDINGS) do finder:setClosePoint(Quendra.Vector2i.New(b.x, b.y)) end
    return finder:FindPathList(Quendra.Vector2i.New(CENTRE, CENTRE), Quendra.Vector2i.New(target.x, target.y), true, false)
end

-- The home camera (tagged "HouseCamera", with its HouseCamera) sees only the home layer and draws
-- above the interface camera, keeping its picture: the field lies where no panel is.
local function camera()
    local go = Quendra.LuaHelper.GetResManager():GetHousePrefab("home", "HomeCamera")
    if go == nil then error("the bundle home has no HomeCamera") end
    return go:GetComponent("Camera")
end

-- Press and release on a building's screen point, a frame apart, as a finger would.
local function tap(cam, go)
    local s = cam:WorldToScreenPoint(go.transform.position)
    Engine.PointerInput.PressPointer(s.x, s.y)
    coroutine.step(1)
    Engine.PointerInput.ReleasePointer(s.x, s.y)
    coroutine.step(1)
end

local function walk(unit, path, target)
    local actions = {}
    for i = 2, #path do
        local from, to = path[i - 1], path[i]
        actions[#actions + 1] = ActionManager.MoveTo.Create(unit.transform, cellPosition(from.X, from.Y),
            cellPosition(to.X, to.Y), STEP_SECONDS)
    end
    local cells = {}
    for i, p in ipairs(path) do cells[i] = "(" .. p.X .. "," .. p.Y .. ")" end
    log("the unit walks " .. (#path - 1) .. " cells along the path " .. table.concat(cells, " "))
    actions[#actions + 1] = ActionManager.ACallFunc.Create(function()
        local at, want = unit.transform.position, cellPosition(target.x, target.y)
        if math.abs(at.x - want.x) > 1e-3 or math.abs(at.y - want.y) > 1e-3 then
            log(string.format("the unit's walk ended off its end cell, at (%.2f, %.2f)", at.x, at.y))
        else
            log("the unit's walk ended at cell (" .. target.x .. "," .. target.y .. ") after " .. (#path - 1) ..
                " MoveTo steps")
        end
        Home.walked = true
    end)
    ActionManager.ARunAction.RunAction(unit.transform, ActionManager.ActionQueue.Create(actions))
end

function Home.Build()
    local cam = camera()
    local target = chooseTarget()
    if target == nil then
        log("FindRange listed no cell for the unit")
        Home.done = true
        return
    end
    local path = findPath(target)
    local onPath = {}
    for _, p in ipairs(path) do onPath[p.X .. "," .. p.Y] = true end
    for y = 0, SIZE - 1 do
        for x = 0, SIZE - 1 do
            local template = (x + y) % 2 == 0 and "HomeTileGrass" or "HomeTileGrassDark"
            if onPath[x .. "," .. y] then template = "HomeTilePath" end
            place(template, x, y)
        end
    end
    Home.taps = {}
    local buildings = {}
    for _, b in ipairs(BUILDINGS) do
        local go = place(b.template, b.x, b.y)
        go.name = b.name
        local entity = go:AddComponent("HouseEntity")
        entity:Reset(1, 1)
        entity:AddOnClick(function(o)
            log("the home reported a tap on " .. o.name)
            Home.taps[#Home.taps + 1] = o.name
        end)
        buildings[#buildings + 1] = go
    end
    local unit = place("HomeUnit", CENTRE, CENTRE)
    unit.name = "Walker"
    log("the home area is built: " .. #buildings .. " buildings and a unit on a " .. SIZE .. " x " .. SIZE .. " field")

    coroutine.start(function()
        coroutine.step(1)  -- the entities wake and find their camera
        for _, go in ipairs(buildings) do
            log("tapping " .. go.name)
            tap(cam, go)
        end
        log("taps reported: " .. table.concat(Home.taps, ", "))
        walk(unit, path, target)
        while not Home.walked do coroutine.step(1) end
        Home.done = true
    end)
end

return Home
