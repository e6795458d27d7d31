-- The demo game: once the loading screen's closing animation ends the shell calls Game.OnInitOK.
-- It then builds its home area (Logic/Home), opens its bag panel and talks to the game servers: a TCP connect, one message and its
-- reply, one HTTP request through ZURidozi.act and its reply; it opens the SDK login and waits for
-- the host's answer, which the login server verifies; after the login it shows the chat
-- (Logic/ChatPanel); then, when the demo script asked for them, it runs the showcases; then it quits.
Game = {}

require "Logic.SDKInterface"
require "Logic.StepGuidCtrl"
require "Logic.BagPanel"
require "Logic.Home"
require "Logic.ChatPanel"

Game.contentVersion = "1"
Game.HELLO = 1001       -- sent over the socket
Game.WELCOME = 1002     -- the TCP server's reply
Game.PING = 2001        -- the HTTP game command

local function log(text)
    Engine.Debug.Log("demo: " .. text)
    print("demo: " .. text)
end

function Game.Quit(reason)
    if Game.done then return end
    Game.done = true
    log(reason)
    Quendra.SocketManager.Stop()
    coroutine.start(function()
        -- The bag panel and the chat are two frames in the making and the home area's walk takes
        -- a few game seconds; let all end before leaving, so the last frame shows them.
        local deadline = Engine.Time.realtimeSinceStartup + 5
        local function ready() return Game.bagStarted and Home.done and (ChatPanel.done or not Game.chatOpened) end
        while not ready() and Engine.Time.realtimeSinceStartup < deadline do
            coroutine.step(1)
        end
        coroutine.step(2)
        Engine.Application.Quit()
    end)
end

-- Showcases: further screens a module registers with Game.AddShowcase(name, run); run(done) shows
-- its screen and calls done() when it is over. They run one after another once the game servers and
-- the login have answered, when the demo script left the file "demo-showcase" in the data folder.
Game.showcases = {}

function Game.AddShowcase(name, run)
    table.insert(Game.showcases, {name = name, run = run})
end

require "Logic.RankPanel"
require "Logic.CardWheel"
require "Logic.BattleManager"

local function ShowcaseAsked()
    local f = io.open(Engine.Application.persistentDataPath .. "/demo-showcase", "r")
    if f == nil then return false end
    f:close()
    return true
end

-- Runs the showcases in order, then quits with `reason`; a showcase that raises is reported and the
-- next one runs. Real seconds bound the whole of them, as the servers' wait is bounded.
local function RunShowcases(reason)
    Game.showcasing = true
    log("running " .. #Game.showcases .. " showcases")
    local i = 0
    local function nextOne()
        if Game.done then return end
        i = i + 1
        local showcase = Game.showcases[i]
        if showcase == nil then
            log("the showcases are done")
            Game.Quit(reason)
            return
        end
        log("showcase " .. showcase.name)
        local finished = false
        local ok, err = pcall(showcase.run, function()
            if finished then return end
            finished = true
            log("showcase " .. showcase.name .. " is done")
            nextOne()
        end)
        if not ok then
            log("showcase " .. showcase.name .. " failed: " .. tostring(err))
            finished = true
            nextOne()
        end
    end
    coroutine.start(function()
        local deadline = Engine.Time.realtimeSinceStartup + 60
        while not Game.done and Engine.Time.realtimeSinceStartup < deadline do coroutine.step(1) end
        Game.Quit("the showcases did not end within 60 s; quitting")
    end)
    nextOne()
end

-- Quits once both the game servers and the SDK login have answered (after the showcases, if asked).
function Game.MaybeQuit()
    if not (Game.serversDone and Game.loginDone) or Game.showcasing then return end
    local reason = "the game servers answered; quitting"
    if ShowcaseAsked() then RunShowcases(reason) else Game.Quit(reason) end
end

function Game.LoginDone(success)
    if success then
        Game.chatOpened = true
        ChatPanel.Show()
    end
    Game.loginDone = true
    Game.MaybeQuit()
end

-- The demo's main screen: a band at the top, over the loading screen, under the interface camera,
-- with a line per step of the conversation with the game servers. The home area takes the lower
-- left of the screen, the bag panel the lower right.
local function MainScreen()
    local camera = Engine.UICamera.FindGuiCamera()
    if camera == nil then return end
    local function child(parent, name, y)
        local go = Engine.GameObject.New(name)
        go.layer = 5
        go.transform:SetParent(parent, false)
        go.transform.localPosition = Engine.Vector3.New(0, y or 0, 0)
        return go
    end
    local root = child(camera.transform, "MainScreen", 200)
    root:AddComponent("UIPanel").depth = 100
    local shade = child(root.transform, "Shade", 0):AddComponent("UITexture")
    shade.mainTexture = "FristLoad/Textures/white"
    shade.width, shade.height, shade.depth = 900, 200, 0
    shade.color = Engine.Color.New(0.05, 0.04, 0.1, 0.72)
    local function label(name, y, size, text, color)
        local l = child(root.transform, name, y):AddComponent("UILabel")
        l.text, l.fontSize, l.depth = text, size, 1
        l.width, l.height = 700, size + 8
        l.alignment = Engine.UILabelAlignment.Center
        l.overflowMethod = Engine.UILabelOverflow.ShrinkContent
        if color then l.color = color end
        return l
    end
    label("Title", 65, 36, "Quendra 演示 · 主界面", Engine.Color.New(1, 0.88, 0.55, 1))
    label("Version", 15, 22, "内容版本 " .. Game.contentVersion .. "，脚本已启动")
    Game.tcpLine = label("Tcp", -30, 20, "TCP 游戏服务器：连接中……")
    Game.httpLine = label("Http", -70, 20, "HTTP 游戏服务器：等待中……")
end

function Game.OnInitOK()
    log("Game.OnInitOK ran with content version " .. Game.contentVersion)
    MainScreen()
    -- A home area that fails to build is reported; the rest of the demo still runs.
    local built, err = pcall(Home.Build)
    if not built then
        log("the home area failed: " .. tostring(err))
        Home.done = true
    end
    log("opening the Bag panel")
    Quendra.LuaHelper.GetPanelManager():CreatePanel("Bag", function(go)
        log("the panel manager opened " .. go.name)
    end)
    -- The bridge's object "andriodObj" receives the host's messages from now on.
    local _ = SDK.SDKManager.Instance
    -- The login's wait indicator holds the screen's input while the login server verifies the
    -- account: the login opens once the home's own taps are over.
    coroutine.start(function()
        while not Home.done do coroutine.step(1) end
        log("opening the SDK login (SDK type " .. SDK.SDKInterFace.GetSDKType() .. ")")
        SDK.SDKInterFace.Login()
    end)
    local N = Quendra.NetWorkConfig
    local ip, port = N.serverSocket_urls[1], N.serverSocket_ports[1]
    log("connecting to the TCP game server " .. ip .. ":" .. port)
    Quendra.SocketManager.Connect(ip, port, 1, false)
    -- Real seconds, not game time: with --fast the frames outrun the network.
    coroutine.start(function()
        local deadline = Engine.Time.realtimeSinceStartup + 10
        while not Game.done and not Game.showcasing and Engine.Time.realtimeSinceStartup < deadline do
            coroutine.step(1)
        end
        if Game.showcasing then return end
        if Game.serversDone then Game.Quit("no SDK login within 10 s; quitting") end
        Game.Quit("no answer from the game servers within 10 s; quitting")
    end)
end

Lua_SocketManager = Lua_SocketManager or {}

function Lua_SocketManager.ConnectSuccess(cmd)
    log("connected; sending message " .. Game.HELLO)
    Quendra.SocketManager.SendMessage(Game.HELLO, "hello from the demo", false)
end

function Lua_SocketManager.ConnectFailed(cmd, code)
    Game.Quit("the TCP connect failed with code " .. tostring(code))
end

-- Replies of both game servers arrive through Lua_ServerCallBack.HandlerData (netWork/Lua_ServerCallBack).
function Game.OnReply(reader, isSync, cmd)
    local body = reader:ReadAllBuffer()
    if isSync and cmd == Game.WELCOME then
        log("TCP reply " .. cmd .. ": " .. body)
        if Game.tcpLine then Game.tcpLine.text = "TCP 游戏服务器：[80ff80]" .. body .. "[-]" end
        log("posting HTTP command " .. Game.PING .. " with ZURidozi.act")
        Quendra.ZURidozi.act(Game.PING, "ping from the demo", 1, false)
    elseif not isSync then
        log("HTTP reply to command " .. Game.PING .. ": " .. body)
        if Game.httpLine then Game.httpLine.text = "HTTP 游戏服务器：[80ff80]" .. body .. "[-]" end
        Game.serversDone = true
        Game.MaybeQuit()
    else
        log("reply " .. tostring(cmd) .. " (" .. #body .. " bytes)")
    end
end

function Game.OnRequestError(code)
    Game.Quit("the HTTP request failed with code " .. tostring(code))
end

return Game
