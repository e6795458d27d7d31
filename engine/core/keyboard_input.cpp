// Key and text injection.
#include "engine/core/keyboard_input.h"

#include <functional>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/world.h"

namespace quendra {
namespace {

std::vector<std::function<void()>>& Pending() {
    static std::vector<std::function<void()>> pending;
    return pending;
}

// A frame's readers have already run when a routine or component injects: hold it back so the
// frame's end does not clear it unseen.
void Inject(std::function<void()> apply) {
    if (World::Get().InFrame())
        Pending().push_back(std::move(apply));
    else
        apply();
}

}  // namespace

void KeyboardInput::TypeText(std::string_view utf8) {
    Inject([text = std::string(utf8)] { Input::AddInputString(text); });
}
void KeyboardInput::PressKey(const std::string& key) {
    Inject([key] { Input::PressKey(key); });
}
void KeyboardInput::ReleaseKey(const std::string& key) {
    Inject([key] { Input::ReleaseKey(key); });
}

void KeyboardInput::EndFrame() {
    auto pending = std::move(Pending());
    Pending().clear();
    for (auto& apply : pending) apply();
}

void KeyboardInput::Reset() { Pending().clear(); }

}  // namespace quendra
