// The filter's scans over UTF-8 bytes. Every word is well-formed UTF-8, so a word can only match
// from a character's first byte and a step back by one byte behaves as a step back by one
// character: an attempt from a continuation byte fails at once.
#include "ui/shield_text_tool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "framework/shell_context.h"
#include "ui/byte_trie.h"
#include "ui/unicode_tables.h"
#include "ui/utf8_text.h"

namespace quendra {
namespace {

using Node = ByteTrie::Node;

enum Group : uint8_t { kChina, kLetter, kNumber, kOther, kGroups };

struct ShieldTextState {
    ByteTrie trie;
    // Scratch, kept between calls so a call allocates nothing but its answer.
    std::string clean;                      // the text with ill-formed UTF-8 repaired
    std::string masked;                     // the first pass's result
    std::array<std::string, kGroups> group;  // the regrouping's groups (bytes)
    std::array<std::vector<uint32_t>, kGroups> groupIndex;
    std::string regrouped;
    // For the regrouped character starting at byte k: where it starts in the text regrouped.
    std::vector<uint32_t> charIndexs;
    // Per byte of the first pass's result: the character starting there is masked.
    std::vector<uint8_t> changeMarks;
};

ShieldTextState& State() { return ShellContext::State<ShieldTextState>(); }

constexpr std::array<uint8_t, 256> kFold = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}();

constexpr bool IsChina(char32_t cp) { return cp >= 0x4E00 && cp <= 0x9FBB; }

uint8_t GroupOf(char32_t cp) {
    if (IsChina(cp)) return kChina;
    if (IsUnicodeNumber(cp)) return kNumber;
    if (IsUnicodeLetter(cp)) return kLetter;
    return kOther;
}

// GroupOf for the whole BMP, computed once: the regrouping touches every character.
const uint8_t* BmpGroups() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(0x10000);
        for (char32_t cp = 0; cp < 0x10000; ++cp) t[cp] = GroupOf(cp);
        return t;
    }();
    return table.data();
}

inline size_t CharLength(uint8_t lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The end of the shortest word starting at byte i, or 0. A text that ends inside a longer word
// is a mismatch like any other, so the caller's next attempt still finds a word starting later.
inline size_t WordAt(const ByteTrie& trie, const uint8_t* p, size_t i, size_t n) {
    Node s = ByteTrie::kRoot;
    for (size_t j = i; j < n; ++j) {
        s = trie.Child(s, kFold[p[j]]);
        if (s == ByteTrie::kNone) return 0;
        if (trie.IsLast(s)) return j + 1;
    }
    return 0;
}

inline const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

bool Detect(const ByteTrie& trie, std::string_view text) {
    const uint8_t* p = Bytes(text);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
        if (WordAt(trie, p, i, n) != 0) return true;
    return false;
}

// List mode: calls found(begin, end) for the bytes of each word found, each attempt starting one
// character after the previous one's start.
template <class Found>
void FindAll(const ByteTrie& trie, std::string_view text, Found&& found) {
    const uint8_t* p = Bytes(text);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
        if (const size_t e = WordAt(trie, p, i, n); e != 0) found(i, e);
}

// The shortest word at the current position of the text-mode pass, which sees `stars` masked
// characters there and then p[in..n). On a hit, `usedStars` and `end` say how far it reaches.
inline bool WordAtMasked(const ByteTrie& trie, size_t stars, const uint8_t* p, size_t in, size_t n,
                         size_t& usedStars, size_t& end) {
    Node s = ByteTrie::kRoot;
    for (size_t k = 0; k < stars; ++k) {
        s = trie.Child(s, '*');
        if (s == ByteTrie::kNone) return false;
        if (trie.IsLast(s)) {
            usedStars = k + 1;
            end = in;
            return true;
        }
    }
    for (size_t j = in; j < n; ++j) {
        s = trie.Child(s, kFold[p[j]]);
        if (s == ByteTrie::kNone) return false;
        if (trie.IsLast(s)) {
            usedStars = stars;
            end = j + 1;
            return true;
        }
    }
    return false;
}

// Text mode: masks as a scan that writes "*" into the text it reads would, so an attempt that
// starts inside a masked word reads its asterisks. The pending masked characters ahead of the
// input are counted, not written, until the scan passes them.
void MaskText(const ByteTrie& trie, std::string_view text, std::string& out) {
    out.clear();
    const uint8_t* p = Bytes(text);
    const size_t n = text.size();
    size_t in = 0, copied = 0, stars = 0;
    while (stars > 0 || in < n) {
        size_t used = 0, end = 0;
        if (!WordAtMasked(trie, stars, p, in, n, used, end)) {
            if (stars > 0) {
                out += '*';
                --stars;
            } else {
                in += CharLength(p[in]);
            }
            continue;
        }
        size_t matched = used;
        for (size_t j = in; j < end; ++j) matched += (p[j] & 0xC0) != 0x80;
        out.append(text.data() + copied, in - copied);
        out += '*';
        stars = std::max(stars, matched) - 1;
        in = copied = end;
    }
    out.append(text.data() + copied, n - copied);
}

// Joins the groups of `text` into st.regrouped; with kIndexes also fills st.charIndexs. Returns
// false when the regrouped text is the text itself (its characters already in group order).
template <bool kIndexes>
bool Regroup(ShieldTextState& st, std::string_view text) {
    const uint8_t* p = Bytes(text);
    const size_t n = text.size();
    const uint8_t* bmp = BmpGroups();
    std::array<char*, kGroups> out{};
    std::array<uint32_t*, kGroups> index{};
    std::array<size_t, kGroups> len{};
    for (size_t g = 0; g < kGroups; ++g) {
        if (st.group[g].size() < n) st.group[g].resize(n);
        out[g] = st.group[g].data();
        if constexpr (kIndexes) {
            if (st.groupIndex[g].size() < n) st.groupIndex[g].resize(n);
            index[g] = st.groupIndex[g].data();
        }
    }
    uint8_t highest = kChina;
    bool reordered = false;
    for (size_t pos = 0; pos < n;) {
        const uint8_t b = p[pos];
        size_t cl = 1;
        uint8_t g;
        if (b < 0x80) {
            g = bmp[b];
        } else {
            cl = CharLength(b);
            char32_t cp = b & (0x7Fu >> cl);
            for (size_t k = 1; k < cl; ++k) cp = (cp << 6) | (p[pos + k] & 0x3Fu);
            g = cp < 0x10000 ? bmp[cp] : GroupOf(cp);
        }
        if (g < highest) reordered = true;
        highest = std::max(highest, g);
        if constexpr (kIndexes) index[g][len[g]] = static_cast<uint32_t>(pos);
        char* to = out[g] + len[g];
        len[g] += cl;
        for (size_t k = 0; k < cl; ++k) to[k] = static_cast<char>(p[pos++]);
    }
    st.regrouped.resize(n);
    if constexpr (kIndexes) st.charIndexs.resize(n);
    size_t at = 0;
    for (size_t g = 0; g < kGroups; ++g) {
        if (len[g] == 0) continue;
        std::memcpy(st.regrouped.data() + at, out[g], len[g]);
        if constexpr (kIndexes) std::memcpy(st.charIndexs.data() + at, index[g], len[g] * sizeof(uint32_t));
        at += len[g];
    }
    return reordered;
}

// The text itself when well-formed, else its repaired copy in st.clean.
std::string_view Clean(ShieldTextState& st, std::string_view text) {
    if (Utf8IsValid(text)) return text;
    Utf8Sanitize(text, st.clean);
    return st.clean;
}

}  // namespace

void ShieldTextTool::AddShieldText(std::string_view shieldText) {
    std::string word;
    for (size_t pos = 0; pos < shieldText.size();) Utf8Append(word, ToLowerSimple(Utf8Next(shieldText, pos)));
    State().trie.Add(word);
}

bool ShieldTextTool::IsHasShield(std::string_view text) {
    ShieldTextState& st = State();
    if (st.trie.empty()) return false;
    const std::string_view t = Clean(st, text);
    if (Detect(st.trie, t)) return true;
    // Already in group order, the regrouped text is the text just scanned.
    return Regroup<false>(st, t) && Detect(st.trie, st.regrouped);
}

std::string ShieldTextTool::IsHasShieldAndChange(std::string_view text) {
    ShieldTextState& st = State();
    const std::string_view t = Clean(st, text);
    if (st.trie.empty()) return std::string(t);
    MaskText(st.trie, t, st.masked);
    Regroup<true>(st, st.masked);
    bool any = false;
    st.changeMarks.assign(st.masked.size(), 0);
    FindAll(st.trie, st.regrouped, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
            if ((static_cast<uint8_t>(st.regrouped[k]) & 0xC0) != 0x80) st.changeMarks[st.charIndexs[k]] = 1;
        any = true;
    });
    if (!any) return st.masked;
    std::string result;
    result.reserve(st.masked.size());
    const uint8_t* p = Bytes(st.masked);
    for (size_t pos = 0; pos < st.masked.size();) {
        const size_t cl = CharLength(p[pos]);
        if (st.changeMarks[pos])
            result += '*';
        else
            result.append(st.masked, pos, cl);
        pos += cl;
    }
    return result;
}

bool ShieldTextTool::isillegal(std::string_view text) {
    if (text.empty()) return true;
    for (size_t pos = 0; pos < text.size();) {
        bool ok = false;
        const char32_t cp = Utf8Next(text, pos, &ok);
        const bool legal = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || IsChina(cp);
        if (!ok || !legal) return true;
    }
    return false;
}

}  // namespace quendra
