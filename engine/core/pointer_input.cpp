// Pointer, finger and wheel input.
#include "engine/core/pointer_input.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/world.h"

namespace quendra {
namespace {

struct PointerState {
    float scroll = 0;
    // Fingers this class put down; it owns Input's touch list while there are any.
    std::vector<Touch> fingers;
    // Set by Publish and kept until EndFrame has published an empty list, so the frame after the
    // last lift still clears Input's touches.
    bool driving = false;
    // Injected while a frame runs, applied when it ends.
    std::vector<std::function<void()>> pending;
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

// A script routine or a component injects in the middle of a frame, after this frame's readers
// and before its end clears the edges; so the input is held back and lands for the next frame.
void Inject(std::function<void()> apply) {
    if (World::Get().InFrame())
        S().pending.push_back(std::move(apply));
    else
        apply();
}

void DoTouchDown(int fingerId, Vector2 screen) {
    // A second down for a known id restarts that finger, so the list never holds two entries with
    // one id.
    if (Touch* t = Finger(fingerId)) {
        t->position = screen;
        t->phase = TouchPhase::Began;
    } else {
        S().fingers.push_back({fingerId, screen, TouchPhase::Began});
    }
    Publish();
}

void DoTouchMove(int fingerId, Vector2 screen) {
    Touch* t = Finger(fingerId);
    if (!t || Lifted(t->phase)) return;
    t->position = screen;
    // A finger that went down this frame stays Began even when it moves, otherwise readers would
    // miss the press.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    Publish();
}

void DoTouchUp(int fingerId) {
    Touch* t = Finger(fingerId);
    if (!t) return;
    // The entry stays in the list so readers can see Ended; EndFrame removes it.
    t->phase = TouchPhase::Ended;
    Publish();
}

}  // namespace

float PointerInput::GetAxis(std::string_view name) { return name == kScrollWheel ? S().scroll : 0.0f; }

bool PointerInput::PrimaryDown() {
    // While there is any touch the mouse is ignored, here and in the other Primary calls.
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
    Inject([screen] {
        Input::SetMousePosition({screen.x, screen.y, 0});
        Input::PressMouse(0);
    });
}
void PointerInput::MovePointer(Vector2 screen) {
    Inject([screen] { Input::SetMousePosition({screen.x, screen.y, 0}); });
}
void PointerInput::ReleasePointer(Vector2 screen) {
    Inject([screen] {
        Input::SetMousePosition({screen.x, screen.y, 0});
        Input::ReleaseMouse(0);
    });
}
void PointerInput::Scroll(float amount) {
    // Adds to the total: 0.5 and then 0.25 in one frame read as 0.75.
    Inject([amount] { S().scroll += amount; });
}
void PointerInput::TouchDown(int fingerId, Vector2 screen) {
    Inject([=] { DoTouchDown(fingerId, screen); });
}
void PointerInput::TouchMove(int fingerId, Vector2 screen) {
    Inject([=] { DoTouchMove(fingerId, screen); });
}
void PointerInput::TouchUp(int fingerId) {
    Inject([=] { DoTouchUp(fingerId); });
}

void PointerInput::EndFrame() {
    PointerState& s = S();
    s.scroll = 0;
    if (s.driving) {
        // Lifted fingers must go before the phases are reset, since Stationary would overwrite
        // Ended and the finger would never leave.
        std::erase_if(s.fingers, [](const Touch& t) { return Lifted(t.phase); });
        for (Touch& t : s.fingers) t.phase = TouchPhase::Stationary;
        Input::SetTouches(s.fingers);
        // With no fingers left, later frames leave Input's touch list alone.
        s.driving = !s.fingers.empty();
    }
    // Held-back input is applied last, so the resets above cannot wipe its scroll or its Began
    // phase before the next frame reads them. The list is moved out first, so the loop does not
    // depend on s.pending.
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& apply : pending) apply();
}

void PointerInput::Reset() {
    PointerState& s = S();
    // Clears Input's touches only if they came from here, and before the flag that tells so is
    // reset. Input still held back is dropped with the rest.
    if (s.driving) Input::SetTouches({});
    s = PointerState{};
}

}  // namespace quendra
