// PNG to and from 8-bit RGBA pixels (libpng's simplified API). Rows run top to bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// Refuses images above this many pixels: a forged header must not make us allocate gigabytes.
inline constexpr int64_t kMaxImagePixels = 8192LL * 8192LL;

// Nullopt with the reason in `error` when the bytes are not a PNG we can read.
std::optional<RgbaImage> DecodePng(std::string_view bytes, std::string* error = nullptr);
// Nullopt when the image is empty or inconsistent.
std::optional<std::string> EncodePng(const RgbaImage& image);

}  // namespace quendra
