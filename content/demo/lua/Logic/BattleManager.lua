-- The demo's battle, a showcase: from the main scene it switches to the scene "Battle" through
-- SceneTools behind the loading screen. A second after the scene is up the shell calls
-- BattleManager.EnterBattle: two skeletal units face each other, the knight strikes, a hit effect
-- plays through EffectManager, the camera shakes and damage and heal numbers rise over the units.
-- Then it switches back to "main"; a second after that the shell calls BattleManager.GotoMap and
-- the showcase is done.
BattleManager = {}

BattleManager.NUMBERS_SHOWN = "the battle numbers are on screen over both units"

local HERO_FOOT = Engine.Vector3.New(-1.8, -1.7, 0)
local FOE_FOOT = Engine.Vector3.New(1.8, -1.7, 0)

local function log(text)
    Engine.Debug.Log("demo: " .. text)
end

-- Where a number over a unit starts, in the number manager's space: it adds (1, 2.5, -1) and the
-- digits run to the right of it.
local function over(foot, digits)
    return Engine.Vector3.New(foot.x - 1 - 0.14 * digits, foot.y + 0.2, foot.z + 1)
end

local function unit(name, foot, flip)
    local u = Quendra.LuaHelper.GetResManager():GetSpine(name)
    if u == nil then error("the bundle " .. name .. " has no character") end
    u:SetPos(foot.x, foot.y, foot.z)
    u:SetFlipX(flip)
    u:PlayAnimation("idle", true)
    return u
end

function BattleManager.EnterBattle()
    log("EnterBattle: the battle scene is ready")
    local hero = unit("Battle_Knight", HERO_FOOT, false)
    local foe = unit("Battle_Slime", FOE_FOOT, true)
    local numbers = Quendra.BattleNumManager.mInstance
    local camera = Engine.GameObject.Find("BattleCamera"):GetComponent("BattleCameraTools")
    log("two units face each other; the knight strikes")
    coroutine.start(function()
        coroutine.wait(0.3)
        hero:PlayAnimation("attack", false)
        coroutine.wait(0.3)
        Quendra.EffectManager.Play(Engine.Vector3.New(FOE_FOOT.x, FOE_FOOT.y + 1.1, -0.5), true, "BattleHit", 1.2, 0)
        camera:StartShake(Engine.Vector3.New(1, 0.35, 0), 0.12, 1.2, 0.2, 0.45)
        numbers:ShowHurt(1234, over(FOE_FOOT, 4), true)
        numbers:ShowAdd(256, over(HERO_FOOT, 3), false)
        log("hit: effect, camera shake, damage 1234 and heal 256")
        -- Every digit shows 0.1 s after the one before it; the numbers go at 0.6 s.
        coroutine.wait(0.4)
        log(BattleManager.NUMBERS_SHOWN)
        coroutine.wait(1)
        hero:PlayAnimation("idle", true)
        log("the battle is over; back to the main scene")
        Quendra.SceneTools.GotoMap()
    end)
end

-- The characters' animation events ("hit" of the attack).
function BattleManager.HandleEvent(value)
    log("the knight's attack reached its hit event (" .. tostring(value) .. ")")
end

function BattleManager.GotoMap()
    log("GotoMap: the main scene is back")
    local done = BattleManager.done
    BattleManager.done = nil
    if done then done() end
end

-- The showcase waits for the main scene's own work (the home area's walk, the bag panel, the chat)
-- to end, since the switch takes its objects away.
Game.AddShowcase("battle", function(done)
    BattleManager.done = done
    coroutine.start(function()
        local deadline = Engine.Time.realtimeSinceStartup + 10
        local function idle() return Game.bagStarted and Home.done and (ChatPanel.done or not Game.chatOpened) end
        while not idle() and Engine.Time.realtimeSinceStartup < deadline do coroutine.step(1) end
        log("switching to the battle scene")
        Quendra.SceneTools.GotoBattle()
    end)
end)

return BattleManager
