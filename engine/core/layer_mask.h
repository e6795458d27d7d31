// Layer names: the engine's built-in layers by number (0 "Default" … 5 "UI").
#pragma once

#include <string>
#include <string_view>

namespace quendra {

struct LayerMask {
    static constexpr int kUI = 5;
    // The layer's number, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
};

}  // namespace quendra
