-- The demo's side of the account bridge: the shell calls these once the login server has
-- verified an SDK login (the host's "LoginBack" message; the demo run sends one with --message).
SDKInterface = {}

local function log(text)
    Engine.Debug.Log("demo: " .. text)
    print("demo: " .. text)
end

function SDKInterface.SetPlatformId(id) log("SDK account platform id " .. id) end
function SDKInterface.SetPlatformUID(uid) log("SDK account uid " .. uid) end
function SDKInterface.SetChannelId(id) log("SDK account channel id " .. id) end
function SDKInterface.SetPushRegisterId(id) log("SDK account push id " .. id) end

function SDKInterface.OnLoginSuccess()
    log("SDK login verified by the login server: OnLoginSuccess")
    Game.LoginDone(true)
end

function SDKInterface.OnLoginError(text)
    log("SDK login failed: OnLoginError " .. tostring(text))
    Game.LoginDone()
end

return SDKInterface
