// DoubleScaleTool (DoubleScale): reports one-finger pans and two-finger pinches on a view, or the
// mouse's drags and wheel, to two script functions, which move and zoom the view themselves.
// Move function: (useMouse, world movement as a vector); scale function: (useMouse, wheel amount,
// change of the world distance between the two fingers).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/lua/lua_value.h"

namespace quendra {

class DoubleScaleTool : public Component {
    QUENDRA_COMPONENT(DoubleScaleTool)
public:
    Vector2 m_LastPos;
    bool m_IsSingleFinger = false;
    Vector2 lastSingleTouchPosition;
    Vector2 oldPosition1, oldPosition2;
    bool useMouse = false;
    float scaleFactor = 1;
    LuaFunction mLuaScaleFun, mLuaMoveFun;

    // The screen-to-world mapping of the object tagged "GuiCamera" (its Camera, else its UI
    // camera); screen points as they are when there is none.
    static Vector3 WorldPoint(Vector2 screen);

    void init(LuaFunction _luaFun1, LuaFunction _luaFun2) {
        mLuaMoveFun = std::move(_luaFun1);
        mLuaScaleFun = std::move(_luaFun2);
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void MoveStep(Vector2 p);
    void ScaleStep(float s);
};

}  // namespace quendra
