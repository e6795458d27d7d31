// libjpeg behind the JPEG codec. libjpeg reports errors by calling a function that must not
// return: it longjmps back here, where nothing with a destructor lives between setjmp and the call.
#include "engine/render/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace quendra {
namespace {

// Converts between RGBA images and JPEG bytes through libjpeg. EncodeJpeg and DecodeJpeg own the
// C++ containers and translate between four-byte and three-byte pixels, while Compress and
// Decompress talk to the library using plain pointers only. A library error runs OnError, which
// saves the message and jumps back to the setjmp in whichever of the two is active, where the
// library's state is destroyed and false returned. Buffers that cross this border come from malloc
// and are freed by the outer functions on success.
struct ErrorManager {
    // Must stay the first member: libjpeg only knows this part, and OnError casts its address back
    // to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

// Replaces the default output, which prints warnings to stderr.
void Silent(j_common_ptr) {}

bool Consistent(const RgbaImage& image) {
    // Widening before multiplying keeps large sizes from overflowing int. A 2x3 image must hold
    // exactly 24 bytes.
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

// The encoding itself, free of C++ objects with destructors so a longjmp cannot skip one.
bool Compress(const RgbaImage& image, int quality, const unsigned char* rgb, unsigned char** out, unsigned long* size) {
    jpeg_compress_struct c;
    ErrorManager err;
    c.err = jpeg_std_error(&err.base);
    // Has to follow jpeg_std_error, which fills in every handler, including the default error_exit
    // that ends the process.
    err.base.error_exit = OnError;
    err.base.output_message = Silent;
    // Zero on the direct call; OnError's longjmp makes it return a second time with 1, which
    // enters the cleanup.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    // With a null buffer and size 0 the library allocates the output itself and grows it as
    // needed; the caller frees it.
    jpeg_mem_dest(&c, out, size);
    c.image_width = static_cast<JDIMENSION>(image.width);
    c.image_height = static_cast<JDIMENSION>(image.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    while (c.next_scanline < c.image_height) {
        // The library advances next_scanline. At width 100 the stride is 300, so row 2 starts at
        // byte 600. The cast is there because JSAMPROW is not const; the samples are only read.
        JSAMPROW row = const_cast<unsigned char*>(rgb + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

bool Decompress(const unsigned char* data, unsigned long size, int* w, int* h, unsigned char** pixels, char* why) {
    jpeg_decompress_struct d;
    ErrorManager err;
    d.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.output_message = Silent;
    *pixels = nullptr;
    // The pixel buffer is reached through the caller's pointer, not a local whose value could be
    // lost in the jump, so an error halfway through the rows can still free it.
    if (setjmp(err.jump)) {
        std::snprintf(why, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&d);
        std::free(*pixels);
        *pixels = nullptr;
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data, size);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    // The output size is known only after jpeg_start_decompress. It is checked in 64 bits before
    // the allocation, so a huge size in the header is refused without reserving memory.
    if (static_cast<int64_t>(d.output_width) * d.output_height > kMaxImagePixels || d.output_components != 3) {
        std::snprintf(why, JMSG_LENGTH_MAX, "unsupported JPEG of %ux%u", d.output_width, d.output_height);
        jpeg_destroy_decompress(&d);
        return false;
    }
    const size_t stride = static_cast<size_t>(d.output_width) * 3;
    *pixels = static_cast<unsigned char*>(std::malloc(stride * d.output_height));
    if (!*pixels) {
        std::snprintf(why, JMSG_LENGTH_MAX, "out of memory");
        jpeg_destroy_decompress(&d);
        return false;
    }
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = *pixels + d.output_scanline * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    *w = static_cast<int>(d.output_width);
    *h = static_cast<int>(d.output_height);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

}  // namespace

std::optional<std::string> EncodeJpeg(const RgbaImage& image, int quality) {
    if (!Consistent(image)) return std::nullopt;
    std::vector<unsigned char> rgb(static_cast<size_t>(image.width) * image.height * 3);
    // Alpha is dropped, not blended: a fully transparent (10, 20, 30, 0) is stored as plain 10,
    // 20, 30.
    for (size_t i = 0, o = 0; i < image.rgba.size(); i += 4, o += 3) {
        rgb[o] = image.rgba[i];
        rgb[o + 1] = image.rgba[i + 1];
        rgb[o + 2] = image.rgba[i + 2];
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Quality is held to 1 to 100, so 0 becomes 1 and 150 becomes 100.
    const bool ok = Compress(image, quality < 1 ? 1 : quality > 100 ? 100 : quality, rgb.data(), &out, &size);
    std::optional<std::string> bytes;
    if (ok && out) bytes.emplace(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

std::optional<RgbaImage> DecodeJpeg(std::string_view bytes, std::string* error) {
    int w = 0, h = 0;
    unsigned char* pixels = nullptr;
    char why[JMSG_LENGTH_MAX] = "";
    // On failure Decompress leaves the pointer null, so there is nothing to free on this path.
    if (bytes.empty() || !Decompress(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned long>(bytes.size()), &w, &h, &pixels, why)) {
        if (error) *error = bytes.empty() ? "empty JPEG" : std::string("bad JPEG: ") + why;
        return std::nullopt;
    }
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    // JPEG has no alpha, so every pixel becomes opaque. A 2x1 picture grows from 6 bytes to 8.
    for (size_t i = 0, o = 0; o < image.rgba.size(); i += 3, o += 4) {
        image.rgba[o] = pixels[i];
        image.rgba[o + 1] = pixels[i + 1];
        image.rgba[o + 2] = pixels[i + 2];
        image.rgba[o + 3] = 255;
    }
    std::free(pixels);
    return image;
}

}  // namespace quendra
