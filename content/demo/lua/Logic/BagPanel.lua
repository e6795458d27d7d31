-- The demo's bag panel. The panel manager copies the template BagPanel of the bundle "bag" under
-- the UI root and gives it a LuaBehaviour, which calls BagPanel.Awake and then BagPanel.Start.
BagPanel = {}

local function log(text)
    Engine.Debug.Log("demo: " .. text)
end

function BagPanel.Awake(go)
    log("BagPanel.Awake with " .. go.name)
    -- The panel manager opens it at the centre; the demo keeps it in the lower right, beside the
    -- home area.
    go.transform.localPosition = Engine.Vector3.New(330, -150, 0)
    local behaviour = go:GetComponent("LuaBehaviour")
    local close = go.transform:Find("CloseButton").gameObject
    behaviour:AddClick(close, BagPanel.OnClose)
    log("BagPanel registered a click on " .. close.name)
end

function BagPanel.Start()
    log("BagPanel.Start")
    Game.bagStarted = true
end

function BagPanel.OnClose(go)
    log("BagPanel closed by " .. go.name)
    Quendra.LuaHelper.GetPanelManager():ClosePanel("BagPanel")
end

return BagPanel
