// Texture pixels and PNG round trips.
#include "engine/render/texture2d.h"

#include <algorithm>
#include <cmath>

#include "engine/render/png_codec.h"

namespace quendra {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Texture2D::Texture2D(std::string assetName, int width, int height) : Asset(std::move(assetName)) {
    if (width > 0 && height > 0 && static_cast<int64_t>(width) * height <= kMaxImagePixels) {
        width_ = width;
        height_ = height;
        rgba_.assign(static_cast<size_t>(width) * height * 4, 0);
    }
}

std::shared_ptr<Texture2D> Texture2D::FromPng(std::string assetName, std::string_view bytes, std::string* error) {
    auto tex = std::make_shared<Texture2D>(std::move(assetName), 0, 0);
    if (!tex->LoadImage(bytes, error)) return nullptr;
    return tex;
}

bool Texture2D::LoadImage(std::string_view pngBytes, std::string* error) {
    auto image = DecodePng(pngBytes, error);
    if (!image) return false;
    width_ = image->width;
    height_ = image->height;
    rgba_ = std::move(image->rgba);
    ++revision_;
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++revision_;
}

bool Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > kMaxImagePixels ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
    ++revision_;
    return true;
}

std::optional<std::string> Texture2D::EncodeToPNG() const { return EncodePng({width_, height_, rgba_}); }

void Texture2D::ReleaseContents() {
    width_ = height_ = 0;
    rgba_.clear();
    rgba_.shrink_to_fit();
    ++revision_;
}

}  // namespace quendra
