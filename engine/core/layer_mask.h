// Layers by name: the engine's own ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4,
// "UI" 5) and the project's ("BlurUI" 8, what a blur camera draws; "Map" 9, map effects;
// "ClickEffectLayer" 10, touch effects). Masks have one bit per layer.
#pragma once

#include <string>
#include <string_view>

namespace quendra {

class LayerMask {
public:
    static constexpr int kUI = 5;
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // "" for a layer without a name.
    static std::string LayerToName(int layer);
    static int GetMask(std::string_view name) {
        const int layer = NameToLayer(name);
        return layer < 0 ? 0 : 1 << layer;
    }
};

}  // namespace quendra
