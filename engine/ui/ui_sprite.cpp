// Sprite lookup and fill geometry.
#include "engine/ui/ui_sprite.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace quendra {

// Finds the sprite's data in its atlas and derives from it the drawn rectangle, the batching key
// and the natural size. A missing atlas or sprite gives an empty key and leaves the size alone.
const UISpriteData* UISprite::GetAtlasSprite() const {
    UIAtlas* a = atlas.Get();
    return a ? a->GetSprite(spriteName) : nullptr;
}

Vector4 UISprite::drawingDimensions() const {
    Vector4 d = UIWidget::drawingDimensions();
    if (type != UISpriteType::Filled) return d;
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillDirection == UIFillDirection::Horizontal) {
        // For a rectangle from x 0 to 200 and a fill of 0.25, this draws 0 to 50, or 150 to 200
        // when inverted.
        float w = (d.z - d.x) * f;
        return invert ? Vector4{d.z - w, d.y, d.z, d.w} : Vector4{d.x, d.y, d.x + w, d.w};
    }
    if (fillDirection == UIFillDirection::Vertical) {
        float h = (d.w - d.y) * f;
        return invert ? Vector4{d.x, d.w - h, d.z, d.w} : Vector4{d.x, d.y, d.z, d.y + h};
    }
    return d;
}

std::string UISprite::materialKey() const {
    // UIPanel's batching skips empty keys, so nothing to draw costs no draw call. Past this check
    // the atlas is known to exist.
    if (!GetAtlasSprite()) return {};
    if (type == UISpriteType::Filled && fillAmount <= 0) return {};
    std::string key = "atlas:" + atlas->displayName();
    // An own material never batches with the atlas's or another sprite's.
    if (material) key += "#" + std::to_string(reinterpret_cast<uintptr_t>(material.get()));
    return key;
}

void UISprite::MakePixelPerfect() {
    if (const UISpriteData* s = GetAtlasSprite()) {
        if (type == UISpriteType::Sliced || type == UISpriteType::Tiled) return;
        float px = atlas->pixelSize;
        // Adding 0.5 before the cast rounds to nearest: 33 * 0.5 = 16.5 becomes 17.
        SetDimensions(static_cast<int>(s->width * px + 0.5f), static_cast<int>(s->height * px + 0.5f));
    }
}

}  // namespace quendra
