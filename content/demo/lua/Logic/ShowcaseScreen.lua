-- A screen of its own for a showcase: a panel over the whole interface under the interface camera,
-- a dark backdrop and a title; while it is up the home area's camera (which draws over the
-- interface) is off. Also the pieces the showcases build with and a drag of the pointer made
-- through Engine.PointerInput, one step a frame, as a finger would.
ShowcaseScreen = {}

function ShowcaseScreen.log(text)
    Engine.Debug.Log("demo: " .. text)
end

function ShowcaseScreen.child(parent, name, x, y)
    local go = Engine.GameObject.New(name)
    go.layer = 5
    go.transform:SetParent(parent, false)
    go.transform.localPosition = Engine.Vector3.New(x or 0, y or 0, 0)
    return go
end

-- A flat rectangle of the built-in white texture, tinted.
function ShowcaseScreen.rect(go, w, h, depth, color)
    local t = go:AddComponent("UITexture")
    t.mainTexture = "FristLoad/Textures/white"
    t.width, t.height, t.depth = w, h, depth
    t.color = color
    return t
end

function ShowcaseScreen.label(parent, name, x, y, w, size, text, depth, color, alignment)
    local l = ShowcaseScreen.child(parent, name, x, y):AddComponent("UILabel")
    l.text, l.fontSize, l.depth = text, size, depth
    l.width, l.height = w, size + 8
    l.alignment = alignment or Engine.UILabelAlignment.Center
    l.overflowMethod = Engine.UILabelOverflow.ShrinkContent
    if color then l.color = color end
    return l
end

local function homeCamera()
    for _, name in ipairs({"HomeCamera", "HomeCamera(Clone)"}) do
        local go = Engine.GameObject.Find(name)
        if go ~= nil then return go:GetComponent("Camera") end
    end
    return nil
end

-- Opens the screen; nil when there is no interface camera.
function ShowcaseScreen.Open(name, title)
    local camera = Engine.UICamera.FindGuiCamera()
    if camera == nil then return nil end
    local screen = {camera = camera}
    screen.root = ShowcaseScreen.child(camera.transform, name)
    screen.root:AddComponent("UIPanel").depth = 1000
    ShowcaseScreen.rect(ShowcaseScreen.child(screen.root.transform, "Backdrop"), 1400, 800, 0,
        Engine.Color.New(0.07, 0.06, 0.12, 1))
    ShowcaseScreen.label(screen.root.transform, "Title", 0, 272, 900, 36, title, 1, Engine.Color.New(1, 0.88, 0.55, 1))
    screen.home = homeCamera()
    if screen.home ~= nil and screen.home.enabled then
        screen.home.enabled = false
    else
        screen.home = nil
    end
    return screen
end

function ShowcaseScreen.Close(screen)
    if screen.home ~= nil then screen.home.enabled = true end
    Engine.GameObject.Destroy(screen.root)
end

-- The screen point of a scene object of the interface.
function ShowcaseScreen.ScreenPoint(screen, go)
    return screen.camera:WorldToScreenPoint(go.transform.position)
end

-- Presses at `from`, moves by (dx, dy) screen pixels in `steps` frames, releases; in a routine.
function ShowcaseScreen.Drag(from, dx, dy, steps)
    Engine.PointerInput.PressPointer(from.x, from.y)
    coroutine.step(1)
    for i = 1, steps do
        Engine.PointerInput.MovePointer(from.x + dx * i / steps, from.y + dy * i / steps)
        coroutine.step(1)
    end
    Engine.PointerInput.ReleasePointer(from.x + dx, from.y + dy)
    coroutine.step(1)
end

return ShowcaseScreen
