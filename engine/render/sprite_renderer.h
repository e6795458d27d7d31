// SpriteRenderer: draws one sprite, tinted, optionally mirrored; starts with the shared default
// sprite material ("Sprites/Default").
#pragma once

#include <memory>

#include "engine/render/renderer.h"

namespace quendra {

class Sprite;

class SpriteRenderer : public Renderer {
    QUENDRA_COMPONENT(SpriteRenderer)
public:
    SpriteRenderer();

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    Bounds localBounds() const override;
    // The one material every sprite renderer starts with.
    static std::shared_ptr<Material> DefaultMaterial();
};

}  // namespace quendra
