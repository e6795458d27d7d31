// Pointer, finger and wheel input.
#include "engine/core/pointer_input.h"

#include <algorithm>
#include <vector>

namespace quendra {
namespace {

struct PointerState {
    float scroll = 0;
    // Fingers this class put down; it owns Input's touch list while there are any.
    std::vector<Touch> fingers;
    bool driving = false;
};

PointerState& S() {
    static PointerState s;
    return s;
}

void Publish() {
    S().driving = true;
    Input::SetTouches(S().fingers);
}

Touch* Finger(int id) {
    for (Touch& t : S().fingers)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool Lifted(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

float PointerInput::GetAxis(std::string_view name) { return name == kScrollWheel ? S().scroll : 0.0f; }

bool PointerInput::PrimaryDown() {
    return Input::touchCount() > 0 ? Input::GetTouch(0).phase == TouchPhase::Began : Input::GetMouseButtonDown(0);
}
bool PointerInput::PrimaryHeld() {
    return Input::touchCount() > 0 ? !Lifted(Input::GetTouch(0).phase) : Input::GetMouseButton(0);
}
bool PointerInput::PrimaryUp() {
    return Input::touchCount() > 0 ? Lifted(Input::GetTouch(0).phase) : Input::GetMouseButtonUp(0);
}
Vector3 PointerInput::PrimaryPosition() {
    if (Input::touchCount() > 0) {
        const Vector2 p = Input::GetTouch(0).position;
        return {p.x, p.y, 0};
    }
    return Input::mousePosition();
}

void PointerInput::PressPointer(Vector2 screen) {
    Input::SetMousePosition({screen.x, screen.y, 0});
    Input::PressMouse(0);
}
void PointerInput::MovePointer(Vector2 screen) { Input::SetMousePosition({screen.x, screen.y, 0}); }
void PointerInput::ReleasePointer(Vector2 screen) {
    Input::SetMousePosition({screen.x, screen.y, 0});
    Input::ReleaseMouse(0);
}
void PointerInput::Scroll(float amount) { S().scroll += amount; }

void PointerInput::TouchDown(int fingerId, Vector2 screen) {
    if (Touch* t = Finger(fingerId)) {
        t->position = screen;
        t->phase = TouchPhase::Began;
    } else {
        S().fingers.push_back({fingerId, screen, TouchPhase::Began});
    }
    Publish();
}

void PointerInput::TouchMove(int fingerId, Vector2 screen) {
    Touch* t = Finger(fingerId);
    if (!t || Lifted(t->phase)) return;
    t->position = screen;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    Publish();
}

void PointerInput::TouchUp(int fingerId) {
    Touch* t = Finger(fingerId);
    if (!t) return;
    t->phase = TouchPhase::Ended;
    Publish();
}

void PointerInput::EndFrame() {
    PointerState& s = S();
    s.scroll = 0;
    if (!s.driving) return;
    std::erase_if(s.fingers, [](const Touch& t) { return Lifted(t.phase); });
    for (Touch& t : s.fingers) t.phase = TouchPhase::Stationary;
    Input::SetTouches(s.fingers);
    s.driving = !s.fingers.empty();
}

void PointerInput::Reset() {
    PointerState& s = S();
    if (s.driving) Input::SetTouches({});
    s = PointerState{};
}

}  // namespace quendra
