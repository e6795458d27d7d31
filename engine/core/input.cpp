// Input state.
#include "engine/core/input.h"

#include <algorithm>

namespace quendra {
namespace {
// Guards each access by button number below: only 0, 1 and 2 have a slot in the arrays, so another
// number reads as not pressed and is ignored when injected.
bool Valid(int b) { return b >= 0 && b < 3; }
}

bool Input::GetMouseButton(int b) { return Valid(b) && held_[b]; }
bool Input::GetMouseButtonDown(int b) { return Valid(b) && down_[b]; }
bool Input::GetMouseButtonUp(int b) { return Valid(b) && up_[b]; }
// An index out of range gives a default Touch (finger 0, phase Began), so compare with
// touchCount() first.
Touch Input::GetTouch(int i) { return i >= 0 && i < touchCount() ? touches_[static_cast<size_t>(i)] : Touch{}; }
bool Input::GetKeyDown(const std::string& k) { return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end(); }
bool Input::GetKey(const std::string& k) { return std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end(); }

void Input::PressMouse(int b) {
    if (!Valid(b)) return;
    held_[b] = true;
    down_[b] = true;
}
void Input::ReleaseMouse(int b) {
    if (!Valid(b)) return;
    held_[b] = false;
    up_[b] = true;
}
void Input::PressKey(const std::string& k) {
    if (!GetKey(k)) keysHeld_.push_back(k);
    keysDown_.push_back(k);
}
void Input::ReleaseKey(const std::string& k) { keysHeld_.erase(std::remove(keysHeld_.begin(), keysHeld_.end(), k), keysHeld_.end()); }
void Input::EndFrame() {
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    keysDown_.clear();
    inputString_.clear();
}
void Input::Reset() {
    EndFrame();
    std::fill(std::begin(held_), std::end(held_), false);
    mouse_ = {};
    acceleration_ = {};
    touches_.clear();
    keysHeld_.clear();
}

}  // namespace quendra
