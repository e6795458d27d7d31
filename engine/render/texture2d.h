// A 2D texture: RGBA pixels decoded from PNG (or made at run time), read back by tests and renderers.
// Pixel (0, 0) is the top-left corner, as image files store it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/math.h"
#include "engine/render/png_codec.h"

namespace quendra {

// How a texture is sampled when drawn larger or smaller than its pixels.
enum class FilterMode { Point, Bilinear };
// What a texture keeps: RGB24 has no alpha (read back and encoded as opaque).
enum class TextureFormat { RGBA32, RGB24 };

class RenderTexture;

class Texture2D : public Asset {
public:
    static constexpr AssetType kType = AssetType::Texture;

    // Transparent black pixels; sizes below 1 make an empty texture.
    Texture2D(std::string assetName, int width, int height);
    // Null with the reason in `error` when the bytes are not a readable PNG.
    static std::shared_ptr<Texture2D> FromPng(std::string assetName, std::string_view bytes, std::string* error = nullptr);

    AssetType type() const override { return kType; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }

    // Out-of-range coordinates read clear and write nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Replaces size and pixels with a decoded PNG; false (texture unchanged) when it cannot be read.
    [[nodiscard]] bool LoadImage(std::string_view pngBytes, std::string* error = nullptr);
    std::optional<std::string> EncodeToPNG() const;
    // JPEG of the pixels (alpha dropped); nullopt for an empty texture.
    std::optional<std::string> EncodeToJPG(int quality = 75) const;
    // Replaces size and pixels (width * height * 4 RGBA bytes, rows top to bottom); false when the
    // sizes do not match the bytes.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // The pixels to change in place; counts as a change (the revision moves on).
    std::vector<uint8_t>& EditPixels() {
        ++revision_;
        return rgba_;
    }
    // Changes whenever the pixels change, so drawers can keep a copy until then.
    uint64_t revision() const { return revision_; }

    RgbaImage image() const { return {width_, height_, rgba_}; }
    // Replaces size and pixels with an image; false when it is inconsistent.
    bool SetImage(RgbaImage image) { return SetPixels(image.width, image.height, std::move(image.rgba)); }

    // Copies `source` (pixels from the top-left) of the active render texture to (destX, destY) of
    // this texture; false when no render texture is active or nothing of the rectangle overlaps.
    bool ReadPixels(Rect source, int destX, int destY);
    // Pixel changes are visible at once here; kept for callers written against a GPU texture.
    void Apply() {}

    FilterMode filterMode = FilterMode::Bilinear;
    TextureFormat format = TextureFormat::RGBA32;

protected:
    void ReleaseContents() override;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    uint64_t revision_ = 0;
};

}  // namespace quendra
