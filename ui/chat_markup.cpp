// Chat markup scanning.
#include "ui/chat_markup.h"

#include "engine/ui/text_measurer.h"

namespace quendra::chat_markup {
namespace {

// Scans chat text by byte offset and reports matches and cuts as byte positions. FindFaces and
// FindPosLinks run their matchers through one shared loop, FindAll, where a matcher answers a
// length and 0 means no match. The character helpers all step with DecodeUtf8, so text should pass
// through ToValidUtf8 before it is counted or cut.
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Alnum(char c) { return Digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of "#{" digits "}#" at `pos`, 0 when there is none.
size_t FaceAt(std::string_view t, size_t pos) {
    if (t.substr(pos, 2) != "#{") return 0;
    size_t i = pos + 2;
    while (i < t.size() && Digit(t[i])) ++i;
    if (i == pos + 2 || t.substr(i, 2) != "}#") return 0;
    return i + 2 - pos;
}

// One to three digits at `i`; advances `i`.
bool Digits13(std::string_view t, size_t& i) {
    size_t start = i;
    while (i < t.size() && Digit(t[i]) && i - start < 3) ++i;
    // A fourth digit is left unread, so the caller's test for a comma or bracket then fails:
    // "(1234,5)" is no link.
    return i > start;
}

size_t PosLinkAt(std::string_view t, size_t pos) {
    constexpr std::string_view kTag = "[pos]";
    if (t.substr(pos, 6) != "[pos](") return 0;
    size_t i = pos + 6;
    if (!Digits13(t, i) || i >= t.size() || t[i] != ',') return 0;
    ++i;
    if (!Digits13(t, i) || i >= t.size() || t[i] != ')') return 0;
    ++i;
    if (t.substr(i, kTag.size()) != kTag) return 0;
    // For "[pos](12,345)[pos]" this is 6 + 2 + 1 + 3 + 1 + 5 = 18 bytes, both tags included.
    return i + kTag.size() - pos;
}

template <class At>
std::vector<Match> FindAll(std::string_view t, At at) {
    std::vector<Match> out;
    for (size_t i = 0; i < t.size();) {
        size_t n = at(t, i);
        if (n > 0) {
            out.push_back({i, n});
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

std::vector<Match> FindFaces(std::string_view text) { return FindAll(text, FaceAt); }
std::vector<Match> FindPosLinks(std::string_view text) { return FindAll(text, PosLinkAt); }

std::string OpenColourAtEnd(std::string_view line) {
    size_t last = std::string_view::npos;
    // Written as i + 8 because size() - 8 would wrap round on a line shorter than one code.
    for (size_t i = 0; i + 8 <= line.size(); ++i) {
        if (line[i] != '[' || line[i + 7] != ']') continue;
        bool code = true;
        for (size_t k = 1; k <= 6; ++k) code = code && Alnum(line[i + k]);
        if (code) last = i;
    }
    if (last == std::string_view::npos) return {};
    if (line.find("[-]", last + 8) != std::string_view::npos) return {};
    return std::string(line.substr(last, 8));
}

std::string ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        char32_t cp = DecodeUtf8(text, pos);
        size_t n = pos - start;
        // Overlong forms, surrogates and code points past U+10FFFF are malformed too.
        bool bad = (cp == 0xFFFD && n == 1) || (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) ||
                   (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF);
        if (bad) {
            out += "\xEF\xBF\xBD";
            // Goes on one byte after the start, however many the decoder took, so a valid
            // character beginning inside the bad sequence is kept.
            pos = start + 1;
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

size_t CharCount(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) (void)DecodeUtf8(text, pos);
    return n;
}

size_t ByteOffset(std::string_view text, size_t chars) {
    size_t pos = 0;
    for (size_t n = 0; n < chars && pos < text.size(); ++n) (void)DecodeUtf8(text, pos);
    return pos;
}

// Walks both texts together, skipping blanks found only in the full text: for "ab  cd ef" and "ab
// cd" the second space is skipped and the result is 6, leaving " ef". Any other difference, or a
// text that ends first, falls back to counting the characters of the first line.
size_t ContinuationOffset(std::string_view text, std::string_view first) {
    size_t i = 0, j = 0;
    while (j < first.size() && i < text.size()) {
        if (text[i] == first[j]) {
            ++i;
            ++j;
        } else if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else {
            return ByteOffset(text, CharCount(first));
        }
    }
    return j < first.size() ? ByteOffset(text, CharCount(first)) : i;
}

}  // namespace quendra::chat_markup
