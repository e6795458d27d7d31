// UIAtlas: one texture holding many named sprite rectangles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace quendra {

class Material;
class Texture2D;

struct UISpriteData {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels inside the atlas texture
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;  // for sliced drawing
};

// {"name": "star", "x": 0, "y": 0, "width": 32, "height": 32, "border": [l, b, r, t]}
void to_json(nlohmann::json& j, const UISpriteData& s);
void from_json(const nlohmann::json& j, UISpriteData& s);

class UIAtlas : public Component {
    QUENDRA_COMPONENT(UIAtlas)
public:
    std::string atlasName;
    std::string textureName;
    float pixelSize = 1;
    std::vector<UISpriteData> sprites;
    // What the sprites are drawn with: its shader and main texture. Without one, the texture named
    // `textureName` with the default shader.
    std::shared_ptr<Material> spriteMaterial;

    // The atlas page: the material's main texture, else the texture named `textureName`.
    std::shared_ptr<Texture2D> texture() const;

    const UISpriteData* GetSprite(std::string_view name) const;
    std::vector<std::string> GetListOfSprites() const;
    // Reads {"name", "texture", "pixelSize", "sprites": [...]}; false (logged) when malformed.
    [[nodiscard]] bool LoadFromJson(const nlohmann::json& j);
    // The name batches are keyed by: the atlas name, else its object's name.
    std::string displayName() const;
};

}  // namespace quendra
