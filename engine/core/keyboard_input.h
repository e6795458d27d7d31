// Key and text input on top of Input, injected by tests, scripts and the player's window. Keys go by
// their lower-case names ("backspace", "return", "left ctrl", "a"); text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quendra {

class KeyboardInput {
public:
    // Made between frames it counts for the next frame; made while a frame runs it is held back
    // to that frame's end and counts for the one after (as pointer injection does).
    static void TypeText(std::string_view utf8);
    static void PressKey(const std::string& key);
    static void ReleaseKey(const std::string& key);

    // Called by the world after each frame; applies what was held back.
    static void EndFrame();
    static void Reset();
};

}  // namespace quendra
