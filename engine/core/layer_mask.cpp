// The built-in layers.
#include "engine/core/layer_mask.h"

#include <array>

namespace quendra {
namespace {
constexpr std::array<std::string_view, 32> kNames = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= static_cast<int>(kNames.size())) return {};
    return std::string(kNames[static_cast<size_t>(layer)]);
}

}  // namespace quendra
