// UIFont: a font asset as the toolkit knows it. Bitmap fonts carry their own size; dynamic fonts
// name a font the platform renders. Every font shares the toolkit's deterministic metrics.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace quendra {

class UIFont : public Component {
    QUENDRA_COMPONENT(UIFont)
public:
    std::string fontName;
    int defaultSize = 20;
    // Non-empty for a font that refers to a dynamic (platform) font instead of a bitmap.
    std::string dynamicFont;

    bool isDynamic() const { return !dynamicFont.empty(); }
};

}  // namespace quendra
