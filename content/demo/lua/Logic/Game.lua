-- The demo game: once the loading screen's closing animation ends the shell calls Game.OnInitOK.
Game = {}

Game.contentVersion = "1"

function Game.OnInitOK()
    Engine.Debug.Log("Game.OnInitOK: demo content version " .. Game.contentVersion .. " is running")
    print("demo: Game.OnInitOK ran with content version " .. Game.contentVersion)
    coroutine.start(function()
        coroutine.step(2)
        Engine.Application.Quit()
    end)
end

return Game
