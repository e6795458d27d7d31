// Sprite bounds.
#include "engine/render/sprite_renderer.h"

#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace quendra {

// Gives a new renderer the shared default sprite material and reports the sprite's bounds,
// adjusted for the flip flags.
SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultMaterial()); }

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
    static auto m = std::make_shared<Material>("Sprites-Default", Shader::FindOrPlaceholder("Sprites/Default"));
    return m;
}

Bounds SpriteRenderer::localBounds() const {
    if (!sprite) return {};
    Bounds b = sprite->bounds();
    // Flipping mirrors about the sprite's origin, so only the centre moves: x 2 becomes -2.
    if (flipX) b.center.x = -b.center.x;
    if (flipY) b.center.y = -b.center.y;
    return b;
}

}  // namespace quendra
