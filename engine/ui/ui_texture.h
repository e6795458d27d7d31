// UITexture: a widget drawing a whole texture (or part of it) with a shader of its own.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_widget.h"

namespace quendra {

class UITexture : public UIWidget {
    QUENDRA_COMPONENT(UITexture)
public:
    static constexpr const char* kDefaultShader = "Unlit/Transparent Colored";

    std::string mainTexture;  // texture asset name
    std::string shader = kDefaultShader;
    Rect uvRect{0, 0, 1, 1};
    // Natural size of the texture in pixels, when known (for MakePixelPerfect).
    int textureWidth = 0;
    int textureHeight = 0;

    std::string materialKey() const override {
        return mainTexture.empty() ? std::string() : "texture:" + mainTexture + "|" + shader;
    }
    void MakePixelPerfect() override {
        if (textureWidth > 0 && textureHeight > 0)
            SetDimensions(static_cast<int>(textureWidth * uvRect.width + 0.5f),
                          static_cast<int>(textureHeight * uvRect.height + 0.5f));
    }
};

}  // namespace quendra
