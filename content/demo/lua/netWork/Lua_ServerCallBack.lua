-- Replies of the game servers (socket packets and HTTP replies) arrive here.
Lua_ServerCallBack = {}

function Lua_ServerCallBack.HandlerData(reader, isSync, cmd)
    Game.OnReply(reader, isSync, cmd)
end

function Lua_ServerCallBack.RequestError(code)
    Game.OnRequestError(code)
end

return Lua_ServerCallBack
