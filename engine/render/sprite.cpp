// Sprite geometry.
#include "engine/render/sprite.h"

#include <nlohmann/json.hpp>

#include "engine/assets/json_values.h"
#include "engine/render/texture2d.h"

namespace quendra {

// Describes a pixel rectangle of a texture and derives its texture coordinates and local box from
// it. The constructor turns a pixelsPerUnit that is not positive into 100, so bounds() can divide
// by it without a check.
Sprite::Sprite(std::string assetName, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, Vector4 border,
               float pixelsPerUnit)
    : Asset(std::move(assetName)),
      texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      border_(border),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::string assetName, std::shared_ptr<Texture2D> texture,
                                            const nlohmann::json& options) {
    if (!texture) return nullptr;
    Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;
    float ppu = 100;
    if (options.is_object()) {
        // Each option is read on its own; one that does not convert to a vector keeps its default.
        if (auto it = options.find("pivot"); it != options.end())
            if (auto v = json_values::ToVector(*it)) pivot = {v->x, v->y};
        if (auto it = options.find("border"); it != options.end())
            if (auto v = json_values::ToVector(*it)) border = *v;
        ppu = json_values::Float(options, "pixelsPerUnit", 100);
    }
    return std::make_shared<Sprite>(std::move(assetName), std::move(texture), r, pivot, border, ppu);
}

Rect Sprite::uvRect() const {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {};
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    // Pixel rows count down and v counts up, so v starts at the rect's lower edge: y = 32, height
    // = 64 in a 256-high texture gives 1 - 96/256 = 0.625.
    return {rect_.x / w, 1.0f - (rect_.y + rect_.height) / h, rect_.width / w, rect_.height / h};
}

Bounds Sprite::bounds() const {
    float w = rect_.width / pixelsPerUnit_, h = rect_.height / pixelsPerUnit_;
    // The pivot is the local origin, so the centre shifts away from it: 200x100 pixels at 100 per
    // unit with pivot (0, 0) gives centre (1, 0.5) and size (2, 1).
    return {{(0.5f - pivot_.x) * w, (0.5f - pivot_.y) * h, 0}, {w, h, 0}};
}

void Sprite::ReleaseContents() {
    // Drops this sprite's reference only; with no texture, uvRect() returns an empty rect.
    texture_.reset();
    rect_ = {};
}

}  // namespace quendra
