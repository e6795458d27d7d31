-- The demo's chat, shown once the SDK login succeeded: the panel manager copies the template
-- ChatPanel of the bundle "chat" (a ChatScrollView over a table of 20 ChatItem boxes, each a
-- ChatLabel) and ChatPanel.Start lays out two messages: one with a face, a position link and a
-- forbidden word the filter masks, one with a coloured span that wraps onto a second line.
-- The forbidden words come from ShieldText.txt, shipped in the data folder. ChatPanel.done is set
-- when both messages are laid out (or the chat failed).
ChatPanel = {}

ChatPanel.WORDS = "ShieldText.txt"
ChatPanel.MESSAGES = {
    "[ffd080]小明：[-]大家好#{1}#，今晚在 [pos](12,345)[pos] 集合，谁迟到谁是坏蛋#{3}#",
    "[ffd080]小红：[-][80d0ff]收到！我带上药水和卷轴，先去铁匠铺修好装备，再沿着河边的小路一起出发，别走丢了[-]#{2}#",
}

local function log(text)
    Engine.Debug.Log("demo: " .. text)
end

-- One word a line; blank lines and lines starting with "#" are skipped.
local function loadWords()
    local path = Quendra.Util.DataPath .. ChatPanel.WORDS
    local text = Quendra.SBCODE.ReadFileBytes(path)
    if text == nil then
        log("the chat found no word list " .. ChatPanel.WORDS)
        return 0
    end
    local n = 0
    for line in (text .. "\n"):gmatch("([^\n]*)\n") do
        line = line:gsub("\r", ""):gsub("^%s+", ""):gsub("%s+$", "")
        if line ~= "" and line:sub(1, 1) ~= "#" then
            Quendra.ShieldTextTool.AddShieldText(line)
            n = n + 1
        end
    end
    log("the chat loaded " .. n .. " forbidden words from " .. ChatPanel.WORDS)
    return n
end

function ChatPanel.Show()
    log("opening the chat panel")
    Quendra.LuaHelper.GetPanelManager():CreatePanel("Chat", function(go)
        log("the panel manager opened " .. go.name)
    end)
end

function ChatPanel.Awake(go)
    -- Between the main screen's band and the Bag panel, right of the home area.
    go.transform.localPosition = Engine.Vector3.New(206, 45, 0)
    ChatPanel.go = go
end

-- The faces in use under a box: its active sprites.
local function countFaces(item)
    local t, n = item.transform, 0
    for i = 0, t.childCount - 1 do
        local c = t:GetChild(i).gameObject
        if c.activeSelf and c:GetComponent("UISprite") ~= nil then n = n + 1 end
    end
    return n
end

local function layOut(view, index, message)
    local shown = Quendra.ShieldTextTool.IsHasShieldAndChange(message)
    if shown ~= message then log("the chat masked a forbidden word in message " .. index .. ": " .. shown) end
    local item = view:AddNewChat()
    local box = item:GetComponent("ChatLabel")
    local pieces, links = 0, {}
    local height = box:InitChatLabel(shown, function(type, label, pos)
        pieces = pieces + 1
        if tostring(type) == tostring(Quendra.ChatType.Pos) then
            -- A link reads as one: green, as the game shows places.
            label.color = Engine.Color.New(0.5, 1, 0.5, 1)
            links[#links + 1] = label.text .. " at " .. pos.x .. "," .. pos.y
        end
    end)
    local lines = math.floor((height - math.abs(box.StartY)) / box.DisY + 0.5)
    log("chat message " .. index .. " laid out: " .. lines .. " lines, height " .. height .. ", " .. pieces ..
        " text pieces, " .. countFaces(item) .. " faces" ..
        (#links > 0 and (", position link " .. table.concat(links, ", ")) or ""))
end

function ChatPanel.Start()
    local ok, err = pcall(function()
        loadWords()
        local view = ChatPanel.go:GetComponent("ChatScrollView")
        view:ReSetChildren()
        for i, message in ipairs(ChatPanel.MESSAGES) do layOut(view, i, message) end
        log("the chat laid out " .. #ChatPanel.MESSAGES .. " messages")
    end)
    if not ok then log("the chat failed: " .. tostring(err)) end
    ChatPanel.done = true
end

return ChatPanel
