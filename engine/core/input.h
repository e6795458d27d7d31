// Pointer, touch and key input, injected by tests or the player and read by components.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace quendra {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static Vector3 mousePosition() { return mouse_; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static Touch GetTouch(int index);
    static bool GetKeyDown(const std::string& key);
    static bool GetKey(const std::string& key);
    // The text typed this frame (UTF-8).
    static const std::string& inputString() { return inputString_; }
    // The device's acceleration in g along its axes (x right, y up, z out of the screen); zero
    // until something sets it (the host profile, the desktop host's injection, tests).
    static Vector3 acceleration() { return acceleration_; }

    // Injection. Down/up edges last for the frame after which EndFrame() clears them.
    static void SetMousePosition(Vector3 p) { mouse_ = p; }
    static void PressMouse(int button);
    static void ReleaseMouse(int button);
    static void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    static void PressKey(const std::string& key);
    static void ReleaseKey(const std::string& key);
    static void AddInputString(std::string_view utf8) { inputString_.append(utf8); }
    static void SetAcceleration(Vector3 a) { acceleration_ = a; }
    static void EndFrame();
    static void Reset();

private:
    static inline Vector3 mouse_;
    static inline Vector3 acceleration_;
    static inline bool held_[3] = {false, false, false};
    static inline bool down_[3] = {false, false, false};
    static inline bool up_[3] = {false, false, false};
    static inline std::vector<Touch> touches_;
    static inline std::vector<std::string> keysHeld_, keysDown_;
    static inline std::string inputString_;
};

}  // namespace quendra
