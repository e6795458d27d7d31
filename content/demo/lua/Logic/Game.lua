-- The demo game: once the loading screen's closing animation ends the shell calls Game.OnInitOK.
-- It then opens its bag panel and talks to the game servers: a TCP connect, one message and its
-- reply, one HTTP request through ZURidozi.act and its reply; it opens the SDK login and waits for
-- the host's answer, which the login server verifies; then it quits.
Game = {}

require "Logic.SDKInterface"
require "Logic.StepGuidCtrl"
require "Logic.BagPanel"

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
        -- The bag panel is two frames in the making; let it start before leaving.
        local deadline = Engine.Time.realtimeSinceStartup + 5
        while not Game.bagStarted and Engine.Time.realtimeSinceStartup < deadline do coroutine.step(1) end
        coroutine.step(2)
        Engine.Application.Quit()
    end)
end

-- Quits once both the game servers and the SDK login have answered.
function Game.MaybeQuit()
    if Game.serversDone and Game.loginDone then Game.Quit("the game servers answered; quitting") end
end

function Game.LoginDone()
    Game.loginDone = true
    Game.MaybeQuit()
end

function Game.OnInitOK()
    log("Game.OnInitOK ran with content version " .. Game.contentVersion)
    log("opening the Bag panel")
    Quendra.LuaHelper.GetPanelManager():CreatePanel("Bag", function(go)
        log("the panel manager opened " .. go.name)
    end)
    -- The bridge's object "andriodObj" receives the host's messages from now on.
    local _ = SDK.SDKManager.Instance
    log("opening the SDK login (SDK type " .. SDK.SDKInterFace.GetSDKType() .. ")")
    SDK.SDKInterFace.Login()
    local N = Quendra.NetWorkConfig
    local ip, port = N.serverSocket_urls[1], N.serverSocket_ports[1]
    log("connecting to the TCP game server " .. ip .. ":" .. port)
    Quendra.SocketManager.Connect(ip, port, 1, false)
    -- Real seconds, not game time: with --fast the frames outrun the network.
    coroutine.start(function()
        local deadline = Engine.Time.realtimeSinceStartup + 10
        while not Game.done and Engine.Time.realtimeSinceStartup < deadline do coroutine.step(1) end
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
        log("posting HTTP command " .. Game.PING .. " with ZURidozi.act")
        Quendra.ZURidozi.act(Game.PING, "ping from the demo", 1, false)
    elseif not isSync then
        log("HTTP reply to command " .. Game.PING .. ": " .. body)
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
