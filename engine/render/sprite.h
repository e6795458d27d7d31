// Sprite: a rectangle of a texture with a pivot and a nine-slice border; on its own (a PNG asset)
// or one of the named sprites of an atlas. Pixel rects count from the texture's top-left corner.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/asset.h"
#include "engine/core/math.h"

namespace quendra {

class Texture2D;

class Sprite : public Asset {
public:
    static constexpr AssetType kType = AssetType::Sprite;

    // `pivot` is normalised within the rect, (0, 0) bottom-left; `border` is left, bottom, right, top in pixels.
    Sprite(std::string assetName, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           Vector4 border = {}, float pixelsPerUnit = 100);
    // The whole texture as one sprite; `options` may set "pivot", "border" and "pixelsPerUnit".
    static std::shared_ptr<Sprite> FromTexture(std::string assetName, std::shared_ptr<Texture2D> texture,
                                               const nlohmann::json& options);

    AssetType type() const override { return kType; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    Vector4 border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The rect in texture coordinates (0..1, v up): x = u0, y = v0, width, height.
    Rect uvRect() const;
    // Local-space box in world units, centred by the pivot (z size 0).
    Bounds bounds() const;

protected:
    void ReleaseContents() override;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    Vector4 border_;
    float pixelsPerUnit_;
};

}  // namespace quendra
