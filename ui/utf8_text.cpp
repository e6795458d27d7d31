// Strict UTF-8 decoding, validation and repair.
#include "ui/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace quendra {

// Turns UTF-8 bytes into code points and back. Utf8Next is the one decoder: validation, repair and
// Utf8Decode step through it, so they agree on what is ill-formed and on how many bytes one
// replacement covers. Utf8Append is the matching encoder, used by Utf8Sanitize and Utf8Encode.
char32_t Utf8Next(std::string_view text, size_t& pos, bool* valid) {
    const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t b0 = at(pos);
    if (valid) *valid = false;
    if (b0 < 0x80) {
        ++pos;
        if (valid) *valid = true;
        return b0;
    }
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong forms, and
    // leads above 0xF4 lie past U+10FFFF.
    if (b0 < 0xC2 || b0 > 0xF4) {
        ++pos;
        return kReplacementChar;
    }
    const size_t len = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    uint8_t lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
    uint8_t hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
    // The mask keeps the lead byte's payload: 0x0F for three bytes. E4 B8 AD gives 4, then 0x138,
    // then 0x4E2D.
    char32_t cp = b0 & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) {
        if (pos + k >= text.size() || at(pos + k) < lo || at(pos + k) > hi) {
            // Skips the accepted bytes but not the offending one, which the next call reads: E4 B8
            // 41 gives one replacement, then the letter A.
            pos += k;
            return kReplacementChar;
        }
        cp = (cp << 6) | (at(pos + k) & 0x3Fu);
        // Only the second byte has a narrowed range.
        lo = 0x80;
        hi = 0xBF;
    }
    pos += len;
    if (valid) *valid = true;
    return cp;
}

namespace {

// Where the first ill-formed sequence starts, or text.size().
size_t FirstInvalid(std::string_view text) {
    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n) {
        // Eight ASCII bytes at a time: chat text is mostly ASCII.
        if (pos + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, text.data() + pos, 8);
            // Tests the top bit of all eight bytes at once, so byte order does not matter.
            if ((word & 0x8080808080808080ull) == 0) {
                pos += 8;
                continue;
            }
        }
        const size_t start = pos;
        bool ok = false;
        Utf8Next(text, pos, &ok);
        if (!ok) return start;
    }
    return n;
}

}  // namespace

bool Utf8IsValid(std::string_view text) { return FirstInvalid(text) == text.size(); }

void Utf8Sanitize(std::string_view text, std::string& out) {
    // `text` must not point into `out`, which is emptied before the text is read.
    out.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t bad = pos + FirstInvalid(text.substr(pos));
        out.append(text.data() + pos, bad - pos);
        if (bad == text.size()) break;
        pos = bad;
        // Called only to step over the bad sequence, so that exactly one replacement stands for
        // it.
        Utf8Next(text, pos);
        Utf8Append(out, kReplacementChar);
    }
}

void Utf8Append(std::string& out, char32_t cp) {
    // Keeps the output well-formed even when the caller passes a value that is no valid character.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8Decode(std::string_view text) {
    std::u32string out;
    for (size_t pos = 0; pos < text.size();) out += Utf8Next(text, pos);
    return out;
}

std::string Utf8Encode(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) Utf8Append(out, cp);
    return out;
}

}  // namespace quendra
