// Pointer, finger and wheel input on top of Input: the primary pointer (the first touch, else the
// left mouse button), fingers that go down, move and lift with their phases kept frame by frame,
// and the "Mouse ScrollWheel" axis. Injected by tests, the player and scripts.
#pragma once

#include <string_view>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace quendra {

class PointerInput {
public:
    static constexpr std::string_view kScrollWheel = "Mouse ScrollWheel";

    // This frame's value of a named axis; 0 for an axis nobody moved.
    static float GetAxis(std::string_view name);

    // The primary pointer: pressed / released this frame, held, and where it is (screen pixels).
    static bool PrimaryDown();
    static bool PrimaryHeld();
    static bool PrimaryUp();
    static Vector3 PrimaryPosition();

    // Injection. Made between frames it counts for the next frame; made while a frame runs (a
    // script routine, a component) it is held back to that frame's end and counts for the one after.
    // The mouse: left button and position.
    static void PressPointer(Vector2 screen);
    static void MovePointer(Vector2 screen);
    static void ReleasePointer(Vector2 screen);
    // Wheel movement of this frame (added up until the frame ends).
    static void Scroll(float amount);
    // Fingers by id: down (Began), moved (Moved), lifted (Ended). A finger keeps Began or Moved
    // for the frame it happened in, then reads Stationary; a lifted finger is gone after its frame.
    static void TouchDown(int fingerId, Vector2 screen);
    static void TouchMove(int fingerId, Vector2 screen);
    static void TouchUp(int fingerId);

    // Called by the world after each frame, after Input::EndFrame; applies what was held back.
    static void EndFrame();
    static void Reset();
};

}  // namespace quendra
