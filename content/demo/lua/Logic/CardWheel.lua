-- The card wheel showcase: nine cards in a horizontal UIScrollView, laid in a row by a UIGrid and
-- bent onto an arc by a ScrollViewRoller; each card's ScrollViewRollerItem hears its closeness to
-- the middle, which becomes its drawing depth, so the middle card lies on top. A drag along the row
-- (through Engine.PointerInput) turns the wheel by a card; a drag across it pulls the middle card
-- out: the wheel stops scrolling and a copy of the card (a RollerItemInstance) follows the pointer
-- until it is released.
require "Logic.ShowcaseScreen"

CardWheel = {}

local S = ShowcaseScreen
local CARDS = {
    {"烈焰", {0.85, 0.3, 0.25}}, {"寒冰", {0.3, 0.6, 0.9}}, {"雷霆", {0.75, 0.6, 0.2}},
    {"森罗", {0.3, 0.7, 0.4}}, {"星辰", {0.55, 0.4, 0.85}}, {"幽影", {0.35, 0.35, 0.5}},
    {"晨曦", {0.9, 0.55, 0.3}}, {"潮汐", {0.25, 0.65, 0.7}}, {"苍岩", {0.55, 0.5, 0.45}},
}
local CELL = 120              -- the grid's spacing
local CARD_W, CARD_H = 104, 150
local RADIUS = 800            -- the wheel's radius
local VIEW_Y = 30             -- the window's middle: the arc hangs below it

local function color(c, k) return Engine.Color.New(c[1] * k, c[2] * k, c[3] * k, 1) end

-- A card's frame, face, gem and name, each widget a step above the last from `depth` on.
local function cardParts(go, card, depth)
    local frame = S.rect(go, CARD_W, CARD_H, depth, Engine.Color.New(0.95, 0.85, 0.55, 1))
    local inner = S.rect(S.child(go.transform, "Face", 0, 8), CARD_W - 12, CARD_H - 36, depth + 1, color(card[2], 1))
    local gem = S.rect(S.child(go.transform, "Gem", 0, 22), 36, 36, depth + 2, color(card[2], 0.55))
    local name = S.label(go.transform, "Name", 0, -CARD_H / 2 + 14, CARD_W - 8, 20, card[1], depth + 3,
        Engine.Color.New(0.15, 0.1, 0.05, 1))
    return {frame, inner, gem, name}
end

-- `onPull(go, card, parts)` runs when a drag across the row pulls the card out of the wheel.
local function makeCard(content, view, i, card, onPull)
    local go = S.child(content.transform, "Card" .. i)
    local parts = cardParts(go, card, 1)
    parts[1].collider = true
    go:AddComponent("UIDragScrollView").scrollView = view
    local item = go:AddComponent("ScrollViewRollerItem")
    -- Nearer the middle draws over the neighbours; the card's parts keep their order.
    item:init(function(depth)
        for k, w in ipairs(parts) do w.depth = 4 * depth + k end
    end, function(g)
        onPull(g, card, parts)
    end, 20, 40)
    return go
end

local function middleCard(screen, content)
    local best, bestD
    local mid = S.ScreenPoint(screen, screen.root).x  -- the window stays where it is; the view object moves
    for i = 0, content.transform.childCount - 1 do
        local t = content.transform:GetChild(i)
        local d = math.abs(S.ScreenPoint(screen, t.gameObject).x - mid)
        if best == nil or d < bestD then best, bestD = t, d end
    end
    return best
end

local function run(done)
    local screen = S.Open("CardWheel", "卡牌轮盘 · 滚动时卡牌沿弧线排列")
    if screen == nil then error("no interface camera") end
    -- The window's middle is the view's origin: the roller's tilt measures heights from there.
    local viewGo = S.child(screen.root.transform, "WheelView", 0, VIEW_Y)
    local panel = viewGo:AddComponent("UIPanel")
    panel.depth = 1001
    panel.clipping = Engine.UIClipping.SoftClip
    panel.baseClipRegion = Engine.Vector4.New(0, 0, 1100, 520)
    local view = viewGo:AddComponent("UIScrollView")
    view.movement = Engine.UIScrollView.Movement.Horizontal
    -- The row's middle card starts in the window's middle.
    local content = S.child(viewGo.transform, "Cards", -CELL * (#CARDS - 1) / 2, 0)
    local grid = content:AddComponent("UIGrid")
    grid.cellWidth = CELL
    -- A pulled card leaves a faded place in the wheel and a copy of its own, over the wheel, that
    -- follows the pointer until it is let go.
    local pulled = {}
    local function onPull(go, card, parts)
        S.log("the wheel let go of " .. go.name .. " (" .. card[1] .. "); the wheel stops scrolling")
        for _, w in ipairs(parts) do
            local c = w.color
            w.color = Engine.Color.New(c.r, c.g, c.b, 0.3)
        end
        local copy = S.child(screen.root.transform, "Pulled" .. go.name)
        copy.transform.position = go.transform.position
        copy:AddComponent("UIPanel").depth = 1002
        cardParts(copy, card, 1)
        pulled.copy, pulled.frames, pulled.name, pulled.parts = copy, 0, go.name, parts
        copy:AddComponent("RollerItemInstance"):init(function()
            S.log("the pulled " .. go.name .. " follows the pointer")
        end, function()
            pulled.frames = pulled.frames + 1
        end, function()
            S.log("the pulled " .. go.name .. " was let go after following the pointer for " .. pulled.frames .. " frames")
            for _, w in ipairs(parts) do
                local c = w.color
                w.color = Engine.Color.New(c.r, c.g, c.b, 1)
            end
            Engine.GameObject.Destroy(copy)
            pulled.copy = nil
        end)
    end
    for i, card in ipairs(CARDS) do makeCard(content, view, i, card, onPull) end
    grid:Reposition()
    local roller = content:AddComponent("ScrollViewRoller")
    roller.State = Quendra.ScrollViewRollerEnum.Up
    roller.RoundRate = RADIUS
    -- Twice the half angle: the cards stand square to the arc.
    roller.AnglesRate = 2

    coroutine.start(function()
        coroutine.step(3)  -- the roller finds the view, then bends the row
        local from = S.ScreenPoint(screen, middleCard(screen, content).gameObject)
        S.log("turning the card wheel")
        S.Drag(from, -CELL * 0.9, 0, 12)
        coroutine.step(2)
        local mid = middleCard(screen, content)
        -- Up across the row, held: the middle card comes out and hangs under the pointer.
        local at = S.ScreenPoint(screen, mid.gameObject)
        S.log("pulling " .. mid.gameObject.name .. " out of the wheel")
        Engine.PointerInput.PressPointer(at.x, at.y)
        coroutine.step(1)
        for i = 1, 12 do
            Engine.PointerInput.MovePointer(at.x + 2 * i, at.y + 12 * i)
            coroutine.step(1)
        end
        coroutine.step(1)
        S.log(string.format("the card wheel is up: %d cards on an arc of radius %d, %s in the middle, tilted %.1f degrees; %s",
            #CARDS, RADIUS, mid.gameObject.name, mid.localEulerAngles.z,
            pulled.copy ~= nil and ("the pulled " .. pulled.name .. " hangs under the pointer") or "no card pulled"))
        coroutine.step(3)  -- the picture is of the frame after the line
        Engine.PointerInput.ReleasePointer(at.x + 24, at.y + 144)
        coroutine.step(2)
        S.log("after the release the wheel scrolls again: " .. tostring(view.enabled))
        S.Close(screen)
        done()
    end)
end

Game.AddShowcase("roller", run)

return CardWheel
