// Font metrics.
#include "engine/render/font.h"

#include <nlohmann/json.hpp>

#include "engine/assets/json_values.h"

namespace quendra {
namespace {

// Decodes one UTF-8 sequence at `i`; advances `i`. Returns U+FFFD for malformed input.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow: 0xE4 gives 2. A stray continuation byte such as
    // 0x80 gives -1.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // On a truncated sequence only the lead byte is consumed, so the bytes left are decoded on
    // their own.
    if (extra < 0 || i + extra > s.size()) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x0F for two extra bytes. E4 B8 AD goes
    // 0x4, 0x138, 0x4E2D.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, so the next call starts with it and a valid
        // character there survives.
        if ((n & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (n & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

Font::Font(std::string assetName, int size)
    : Asset(std::move(assetName)),
      size_(size > 0 ? size : 16),
      lineHeight_(size_ * 1.25f),
      ascent_(static_cast<float>(size_)),
      defaultAdvance_(size_ * 0.5f),
      wideAdvance_(static_cast<float>(size_)) {}

std::shared_ptr<Font> Font::FromJson(std::string assetName, const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = "a font metrics file is a JSON object";
        return nullptr;
    }
    // The constructor derives every metric from the size first, and those serve as defaults below:
    // size 24 without a lineHeight gives 30.
    auto f = std::make_shared<Font>(std::move(assetName), json_values::Int(j, "size", 16));
    f->lineHeight_ = json_values::Float(j, "lineHeight", f->lineHeight_);
    f->ascent_ = json_values::Float(j, "ascent", f->ascent_);
    f->defaultAdvance_ = json_values::Float(j, "defaultAdvance", f->defaultAdvance_);
    f->wideAdvance_ = json_values::Float(j, "wideAdvance", f->wideAdvance_);
    if (auto it = j.find("advances"); it != j.end() && it->is_object())
        for (auto a = it->begin(); a != it->end(); ++a) {
            if (!a->is_number() || a.key().empty()) continue;
            size_t i = 0;
            // Only the first code point of the key counts, so "Wi" sets the advance of W.
            f->advances_[NextCodePoint(a.key(), i)] = a->get<float>();
        }
    return f;
}

std::shared_ptr<Font> Font::FromFontFile(std::string assetName, std::string bytes, int size) {
    auto f = std::make_shared<Font>(std::move(assetName), size);
    f->dynamic_ = true;
    f->data_ = std::move(bytes);
    return f;
}

float Font::Advance(char32_t c) const {
    if (auto it = advances_.find(c); it != advances_.end()) return it->second;
    return c < 0x2E80 ? defaultAdvance_ : wideAdvance_;
}

float Font::MeasureWidth(std::string_view utf8) const {
    float w = 0;
    // The loop has no increment of its own because NextCodePoint moves i by at least one byte,
    // even on malformed input.
    for (size_t i = 0; i < utf8.size();) w += Advance(NextCodePoint(utf8, i));
    return w;
}

void Font::ReleaseContents() {
    data_.clear();
    advances_.clear();
}

}  // namespace quendra
