// Texture pixels and PNG round trips.
#include "engine/render/texture2d.h"

#include <algorithm>
#include <cmath>

#include "engine/render/jpeg_codec.h"
#include "engine/render/png_codec.h"
#include "engine/render/render_texture.h"

namespace quendra {
namespace {

// Stores pixels as RGBA bytes, row after row from the top, and converts them to and from colours,
// PNG and JPEG. Loading and setting replace the size and the bytes together, because pixel access
// computes its offsets from the width and relies on four bytes per pixel. Changes to existing
// pixels raise the revision, by which drawers notice that a kept copy is stale. ReadPixels takes
// its source from the active render texture.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Texture2D::Texture2D(std::string assetName, int width, int height) : Asset(std::move(assetName)) {
    // The product is taken in 64 bits because two large int sizes, such as 65536 by 65536, would
    // overflow 32. An oversized request leaves the texture empty, like a size below 1.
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
    // Decoding goes into a separate image, so a failure leaves the current size and pixels
    // untouched.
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
    // Four bytes per pixel: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Channels are clamped and rounded, so 0.5 is stored as 128 and reads back as about 0.502.
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++revision_;
}

bool Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Zero sizes pass when the byte list is empty too, which empties the texture.
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > kMaxImagePixels ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    width_ = width;
    height_ = height;
    rgba_ = std::move(rgba);
    ++revision_;
    return true;
}

std::optional<std::string> Texture2D::EncodeToPNG() const {
    if (format != TextureFormat::RGB24) return EncodePng({width_, height_, rgba_});
    // Works on a copy, so the alpha bytes stored in the texture survive the encoding.
    RgbaImage opaque{width_, height_, rgba_};
    for (size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
    return EncodePng(opaque);
}

std::optional<std::string> Texture2D::EncodeToJPG(int quality) const { return EncodeJpeg({width_, height_, rgba_}, quality); }

bool Texture2D::ReadPixels(Rect source, int destX, int destY) {
    const std::shared_ptr<RenderTexture> from = RenderTexture::active;
    // A texture cannot be copied onto itself.
    if (!from || from.get() == this) return false;
    const int sx = static_cast<int>(std::lround(source.x)), sy = static_cast<int>(std::lround(source.y));
    const int w = static_cast<int>(std::lround(source.width)), h = static_cast<int>(std::lround(source.height));
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const int fy = sy + y, ty = destY + y;
        if (fy < 0 || fy >= from->height() || ty < 0 || ty >= height_) continue;
        for (int x = 0; x < w; ++x) {
            const int fx = sx + x, tx = destX + x;
            // Pixels outside either texture are skipped, not shifted: a source x of -2 with destX
            // 0 leaves columns 0 and 1 alone and puts source column 0 in column 2.
            if (fx < 0 || fx >= from->width() || tx < 0 || tx >= width_) continue;
            const uint8_t* p = &from->rgba()[(static_cast<size_t>(fy) * from->width() + fx) * 4];
            uint8_t* q = &rgba_[(static_cast<size_t>(ty) * width_ + tx) * 4];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = format == TextureFormat::RGB24 ? 255 : p[3];
            any = true;
        }
    }
    // One step for the whole copy, and none when nothing overlapped.
    if (any) ++revision_;
    return any;
}

void Texture2D::ReleaseContents() {
    // With the size at 0, GetPixel reads clear and SetPixel does nothing, so neither touches the
    // emptied bytes.
    width_ = height_ = 0;
    rgba_.clear();
    rgba_.shrink_to_fit();
    ++revision_;
}

}  // namespace quendra
