-- The ranking showcase: a list of players on a RankScrollView with nine recycled rows. Dragged up
-- (through Engine.PointerInput), the list reports each time its top row has left the window; the
-- row is moved to the bottom and loaded with the next player, and the table is shifted by a row so
-- the other rows stay where they are. Each row's avatar is a picture the development server serves,
-- fetched by the row's WWWTextureHelper (cached in the data folder by its address's MD5); a recycled
-- row asks for its new player's picture, and only that answer reaches it.
require "Logic.ShowcaseScreen"

RankPanel = {}

local S = ShowcaseScreen
local POOL = 9              -- rows made; the window shows about seven
local ROW_H = 60            -- a row's height with its padding
local VIEW_W, VIEW_H = 700, 400
local VIEW_Y = -40          -- the window's middle, below the title
local NAMES = {"青云", "流萤", "白夜", "墨竹", "寒江", "落雪", "星河", "长风", "晚晴", "秋水", "清歌", "暮雨",
               "苍穹", "逐月", "听雨", "南风", "踏歌", "千山", "飞鸿", "云起"}

local function score(rank) return 98000 - rank * 3170 - (rank * rank) % 97 end

-- Which player's avatar each row shows, by row name: the shown rank once its picture arrived.
local avatars = {}

local function fill(row, rank)
    local key = row.gameObject:GetInstanceID()
    avatars[key] = {want = rank}
    local url = Quendra.CommonUseConfig.WebUrl .. "www/avatar.png?player=" .. rank
    row:Find("Avatar"):GetComponent("WWWTextureHelper"):Load(function(tex)
        avatars[key].got = rank
    end, url)
    row.gameObject.name = string.format("rank%02d", rank)
    local gold = rank <= 3
    row:Find("Rank"):GetComponent("UILabel").text = "第 " .. rank .. " 名"
    row:Find("Rank"):GetComponent("UILabel").color = gold and Engine.Color.New(1, 0.8, 0.3, 1) or Engine.Color.New(0.85, 0.87, 0.95, 1)
    row:Find("Name"):GetComponent("UILabel").text = NAMES[(rank - 1) % #NAMES + 1]
    row:Find("Score"):GetComponent("UILabel").text = tostring(score(rank)) .. " 分"
    local shade = rank % 2 == 0 and 0.22 or 0.17
    row.gameObject:GetComponent("UITexture").color = Engine.Color.New(shade, shade, shade + 0.1, 1)
end

local function makeRow(rowsGo, view, i)
    local go = S.child(rowsGo.transform, "row" .. i, (VIEW_W - 40) / 2, -i * ROW_H)
    local back = S.rect(go, VIEW_W - 40, ROW_H - 6, 1, Engine.Color.white)
    back.collider = true
    go:AddComponent("UIDragScrollView").scrollView = view
    local t = go.transform
    S.label(t, "Rank", -230, 0, 160, 24, "", 2, nil, Engine.UILabelAlignment.Left)
    local avatar = S.child(t, "Avatar", -165, 0)
    local picture = avatar:AddComponent("UITexture")
    picture.width, picture.height, picture.depth = 44, 44, 2
    avatar:AddComponent("WWWTextureHelper").tex = picture
    S.label(t, "Name", 10, 0, 220, 24, "", 2, Engine.Color.New(0.95, 0.95, 1, 1), Engine.UILabelAlignment.Left)
    S.label(t, "Score", 200, 0, 200, 24, "", 2, Engine.Color.New(0.5, 1, 0.6, 1), Engine.UILabelAlignment.Right)
    return go
end

local function run(done)
    local screen = S.Open("RankPanel", "排行榜 · 拖动加载更多")
    if screen == nil then error("no interface camera") end
    local top = VIEW_Y + VIEW_H / 2
    S.rect(S.child(screen.root.transform, "Frame", 0, VIEW_Y + 18), VIEW_W + 24, VIEW_H + 60, 1,
        Engine.Color.New(0.3, 0.26, 0.16, 1))
    S.rect(S.child(screen.root.transform, "Window", 0, VIEW_Y), VIEW_W + 4, VIEW_H + 4, 2, Engine.Color.New(0.1, 0.09, 0.15, 1))
    local head = Engine.Color.New(1, 0.88, 0.55, 1)
    S.label(screen.root.transform, "HeadRank", -230, top + 20, 160, 22, "排名", 3, head, Engine.UILabelAlignment.Left)
    S.label(screen.root.transform, "HeadName", 10, top + 20, 220, 22, "玩家", 3, head, Engine.UILabelAlignment.Left)
    S.label(screen.root.transform, "HeadScore", 200, top + 20, 200, 22, "积分", 3, head, Engine.UILabelAlignment.Right)
    local viewGo = S.child(screen.root.transform, "RankView")
    local panel = viewGo:AddComponent("UIPanel")
    panel.depth = 1001
    panel.clipping = Engine.UIClipping.SoftClip
    panel.baseClipRegion = Engine.Vector4.New(0, VIEW_Y, VIEW_W, VIEW_H)
    local view = viewGo:AddComponent("RankScrollView")
    view.movement = Engine.UIScrollView.Movement.Vertical
    -- The top row is reported once its middle is this far above the window's middle: just out of sight.
    view.MaxDis = VIEW_H / 2 + ROW_H
    -- The table lays its rows out from its origin rightwards and down: the window's top left.
    local rowsGo = S.child(viewGo.transform, "Rows", -(VIEW_W - 40) / 2, top)
    local layout = rowsGo:AddComponent("UITable")
    layout.columns = 1
    layout.padding = Engine.Vector2.New(0, 3)
    layout.sorting = Engine.UITableSorting.Vertical
    view.ChildTable = rowsGo.transform
    local rows = {}
    for i = 1, POOL do rows[i] = makeRow(rowsGo, view, i) end
    view:ResetList(rows)
    view:ReSetChildren()
    local loaded = 0
    for _ = 1, POOL do
        loaded = loaded + 1
        fill(view:AddNewItem(), loaded)
    end
    S.log("the ranking shows rows 1 to " .. loaded .. " in " .. POOL .. " recycled items")
    local loads = {}
    view.onMovetoBottom = function()
        if loaded >= #NAMES then return end
        local row = view:AddNewItem()
        loaded = loaded + 1
        fill(row, loaded)
        layout:Reposition()
        local p = rowsGo.transform.localPosition
        rowsGo.transform.localPosition = Engine.Vector3.New(p.x, p.y - ROW_H, p.z)
        loads[#loads + 1] = loaded
        S.log("the ranking loaded row " .. loaded .. " (" .. NAMES[loaded] .. ") into a recycled item")
    end
    view.onMovetoTop = function() end

    coroutine.start(function()
        coroutine.step(2)  -- the table lays the rows out
        local from = S.ScreenPoint(screen, rows[5])
        S.log("dragging the ranking up")
        S.Drag(from, 0, 270, 27)
        -- Every row's own avatar, the recycled ones' too, before the picture (real seconds bound it).
        local deadline = Engine.Time.realtimeSinceStartup + 10
        local function allShown()
            for _, a in pairs(avatars) do if a.got ~= a.want then return false end end
            return true
        end
        while not allShown() and Engine.Time.realtimeSinceStartup < deadline do coroutine.step(1) end
        local shown = 0
        for _, a in pairs(avatars) do if a.got == a.want then shown = shown + 1 end end
        S.log("the ranking shows " .. shown .. " of " .. POOL .. " avatars, each its row's player")
        coroutine.step(2)
        local what = #loads > 0 and ("rows " .. loads[1] .. " to " .. loads[#loads]) or "no row"
        S.log("the ranking panel is up: the drag loaded " .. what .. ", " .. loaded .. " rows in all")
        coroutine.step(3)  -- the picture is of the frame after the line
        S.Close(screen)
        done()
    end)
end

Game.AddShowcase("rank", run)

return RankPanel
