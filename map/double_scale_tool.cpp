// Pan and pinch reports.
#include "map/double_scale_tool.h"

#include "engine/core/game_object.h"
#include "engine/core/pointer_input.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_camera.h"
#include "map/house_input.h"
#include "map/house_state.h"

namespace quendra {
namespace {

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

}  // namespace

Vector3 DoubleScaleTool::WorldPoint(Vector2 screen) {
    HouseCameras& s = SharedHouseCameras();
    // The found object and its Camera are kept in shared state, so the tag search runs again only
    // while no object is held.
    if (!s.guiObject) {
        auto tagged = GameObject::FindGameObjectsWithTag("GuiCamera");
        if (!tagged.empty()) {
            s.guiObject = tagged.front();
            s.gui = tagged.front()->GetComponent<Camera>();
        }
    }
    // A Camera wins over a UICamera; with neither, distances come out in screen units.
    if (Camera* c = s.gui.Get()) return c->ScreenToWorldPoint({screen.x, screen.y, 0});
    if (GameObject* go = s.guiObject.Get())
        if (UICamera* ui = go->GetComponent<UICamera>()) return ui->ScreenToWorldPoint(screen);
    return {screen.x, screen.y, 0};
}

void DoubleScaleTool::Awake() {
    m_LastPos = Flat(transform()->position());
    (void)WorldPoint({0, 0});
}

void DoubleScaleTool::OnDestroy() {
    mLuaScaleFun = {};
    mLuaMoveFun = {};
}

void DoubleScaleTool::MoveStep(Vector2 p) {
    // The last position is kept in screen units and both points are mapped now, so a view the
    // script moved since the last step adds nothing to the pan.
    const Vector3 w0 = WorldPoint(lastSingleTouchPosition), w1 = WorldPoint(p);
    // Without init there is nobody to tell; the gesture state still follows the pointer.
    if (mLuaMoveFun) (void)mLuaMoveFun.Call(useMouse, house::OwnedVector(mLuaMoveFun, w1 - w0));
    lastSingleTouchPosition = p;
}

void DoubleScaleTool::ScaleStep(float s) {
    if (useMouse) {
        if (mLuaScaleFun) (void)mLuaScaleFun.Call(true, s, 0.0f);
        return;
    }
    // Reads touches 0 and 1 directly, so in touch mode at least two fingers must be down.
    const Vector2 p1 = Input::GetTouch(0).position, p2 = Input::GetTouch(1).position;
    const float now = Vector3::Distance(WorldPoint(p1), WorldPoint(p2));
    // Positive when the fingers spread: with no camera, going from 100 to 120 apart reports 20.
    const float before = Vector3::Distance(WorldPoint(oldPosition1), WorldPoint(oldPosition2));
    if (mLuaScaleFun) (void)mLuaScaleFun.Call(false, s, now - before);
    oldPosition1 = p1;
    oldPosition2 = p2;
}

void DoubleScaleTool::Update() {
    if (useMouse) {
        // Runs every frame in mouse mode, so the scale function is also called with 0 while the
        // wheel rests.
        ScaleStep(PointerInput::GetAxis(PointerInput::kScrollWheel) * scaleFactor);
        const Vector3 m = Input::mousePosition();
        // Resetting before the move step makes the press frame report zero movement, not a jump
        // from the previous drag.
        if (Input::GetMouseButtonDown(0)) lastSingleTouchPosition = Flat(m);
        if (Input::GetMouseButton(0)) MoveStep(Flat(m));
        return;
    }
    const int count = Input::touchCount();
    if (count == 1) {
        const Touch t = Input::GetTouch(0);
        // A finger left over from a pinch has no Began phase, so the cleared flag restarts the pan
        // here.
        if (t.phase == TouchPhase::Began || !m_IsSingleFinger) lastSingleTouchPosition = t.position;
        if (t.phase == TouchPhase::Moved) MoveStep(t.position);
        m_IsSingleFinger = true;
    } else if (count >= 2) {
        const Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
        // A new pair of fingers starts from its own distance, so its first report is 0.
        if (m_IsSingleFinger || t0.phase == TouchPhase::Began || t1.phase == TouchPhase::Began) {
            oldPosition1 = t0.position;
            oldPosition2 = t1.position;
        }
        if (t0.phase == TouchPhase::Moved || t1.phase == TouchPhase::Moved) ScaleStep(0);
        m_IsSingleFinger = false;
    }
}

}  // namespace quendra
