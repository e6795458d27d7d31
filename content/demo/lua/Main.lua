-- The demo game's start script: the shell runs Main() once the Lua bundles are loaded.
function Main()
    Engine.Debug.Log("Main: the demo scripts are running (content " .. Quendra.AppConst.AppName .. ")")
end
