// The layer names.
#include "engine/core/layer_mask.h"

#include <array>
#include <utility>

namespace quendra {
namespace {
constexpr std::array<std::pair<std::string_view, int>, 9> kLayers{{{"Default", 0},
                                                                    {"TransparentFX", 1},
                                                                    {"Ignore Raycast", 2},
                                                                    {"Water", 4},
                                                                    {"UI", 5},
                                                                    {"BlurUI", 8},
                                                                    {"Map", 9},
                                                                    {"ClickEffectLayer", 10},
                                                                    {"BattleNum", 11}}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& [n, layer] : kLayers)
        if (n == name) return layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& [n, l] : kLayers)
        if (l == layer) return std::string(n);
    return {};
}

}  // namespace quendra
