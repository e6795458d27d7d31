// JPEG to and from 8-bit pixels (libjpeg). Encoding drops alpha; decoding answers opaque RGBA.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/png_codec.h"

namespace quendra {

// Nullopt when the image is empty or inconsistent; `quality` is 1..100.
std::optional<std::string> EncodeJpeg(const RgbaImage& image, int quality = 75);
// Nullopt with the reason in `error` when the bytes are not a JPEG we can read.
std::optional<RgbaImage> DecodeJpeg(std::string_view bytes, std::string* error = nullptr);

}  // namespace quendra
