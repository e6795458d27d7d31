-- Replies of the game servers' HTTP endpoint arrive here.
Lua_ServerCallBack = {}

function Lua_ServerCallBack.HandlerData(cmd, buffer)
    Engine.Debug.Log("Lua_ServerCallBack.HandlerData " .. tostring(cmd))
end

function Lua_ServerCallBack.RequestError(cmd, code)
    Engine.Debug.LogWarning("Lua_ServerCallBack.RequestError " .. tostring(cmd) .. " " .. tostring(code))
end

return Lua_ServerCallBack
