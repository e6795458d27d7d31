// PNG codec over libpng.
#include "engine/render/png_codec.h"

#include <cstring>

#include <png.h>

namespace quendra {

// Converts between PNG bytes and packed RGBA pixels through libpng's png_image calls, which report
// failure by return value and message. Decoding reads the header, checks the size, and only then
// allocates and reads pixels. Encoding runs the writer twice, first for the size and then for the
// bytes.
std::optional<RgbaImage> DecodePng(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RgbaImage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return fail(std::string("not a PNG: ") + image.message);
    // Widened to 64 bits before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass
    // the limit.
    if (image.width == 0 || image.height == 0 ||
        static_cast<int64_t>(image.width) * image.height > kMaxImagePixels) {
        // A successful begin leaves read state allocated, so leaving before finish_read has to
        // free it.
        png_image_free(&image);
        return fail("PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " is out of range");
    }
    // Set before PNG_IMAGE_SIZE, which derives the byte count from it: 2x3 pixels give 24.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return fail("damaged PNG: " + why);
    }
    return out;
}

std::optional<std::string> EncodePng(const RgbaImage& in) {
    if (in.width <= 0 || in.height <= 0 || in.rgba.size() != static_cast<size_t>(in.width) * in.height * 4)
        return std::nullopt;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(in.width);
    image.height = static_cast<png_uint_32>(in.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A null buffer makes this call only compute the size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, in.rgba.data(), 0, nullptr)) return std::nullopt;
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, in.rgba.data(), 0, nullptr)) return std::nullopt;
    out.resize(size);
    return out;
}

}  // namespace quendra
