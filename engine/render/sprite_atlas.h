// Sprite atlas: one texture and its named sprite rects, from an atlas file plus its PNG:
//   {"texture": "common.png", "pixelsPerUnit": 100,
//    "sprites": [{"name": "btn", "x": 0, "y": 0, "width": 64, "height": 32, "pivot": [0.5, 0.5], "border": [4,4,4,4]}]}
// Rects are pixels from the texture's top-left corner.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/asset.h"

namespace quendra {

class Sprite;
class Texture2D;

class SpriteAtlas : public Asset {
public:
    static constexpr AssetType kType = AssetType::Atlas;

    SpriteAtlas(std::string assetName, std::shared_ptr<Texture2D> texture);
    AssetType type() const override { return kType; }

    using FileReader = std::function<std::optional<std::string>(std::string_view relativePath)>;
    // Reads the atlas file and its texture through `readFile`. A sprite whose rect leaves the texture,
    // is empty or repeats a name is skipped with a warning; a missing texture or bad file is an error.
    static std::shared_ptr<SpriteAtlas> FromJson(std::string assetName, const nlohmann::json& j, const FileReader& readFile,
                                                 std::string* error = nullptr);
    // The sprite rects a file names, checked against a texture of this size (the packer's check).
    static std::optional<std::string> Problem(const nlohmann::json& j, int textureWidth, int textureHeight);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const;
    std::vector<std::string> GetSpriteNames() const;
    void Add(std::shared_ptr<Sprite> sprite);

protected:
    void ReleaseContents() override;

private:
    std::shared_ptr<Texture2D> texture_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace quendra
