// The filter's scans run over the text decoded once into trie symbols, so a step of a scan is
// one trie step whatever the character's width, and masking writes into the decoded copy the way
// the plain loop writes into its text.
#include "ui/shield_text_tool.h"

#include <algorithm>
#include <array>
#include <vector>

#include "framework/shell_context.h"
#include "ui/char_trie.h"
#include "ui/unicode_tables.h"
#include "ui/utf8_text.h"

namespace quendra {
namespace {

using Symbol = CharTrie::Symbol;

enum Group : uint8_t { kChina, kLetter, kNumber, kOther, kGroups };

constexpr bool IsChina(char32_t cp) { return cp >= 0x4E00 && cp <= 0x9FBB; }

uint8_t GroupOf(char32_t cp) {
    if (IsChina(cp)) return kChina;
    if (IsUnicodeNumber(cp)) return kNumber;
    if (IsUnicodeLetter(cp)) return kLetter;
    return kOther;
}

// Per BMP character: its group in the top bits, the symbol of the character it folds to below.
constexpr uint32_t kGroupShift = 30;
constexpr uint32_t kSymbolMask = (1u << kGroupShift) - 1;

// GroupOf for the whole BMP, computed once; each word list starts from a copy.
const std::vector<uint32_t>& BmpGroupCodes() {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(0x10000);
        for (char32_t cp = 0; cp < 0x10000; ++cp) t[cp] = static_cast<uint32_t>(GroupOf(cp)) << kGroupShift;
        return t;
    }();
    return table;
}

struct ShieldTextState {
    CharTrie trie;
    // The words' characters numbered for the trie: BMP ones in bmpCodes, the rest in a sorted list.
    std::vector<uint32_t> bmpCodes = BmpGroupCodes();
    std::vector<std::pair<char32_t, Symbol>> wideSymbols;
    Symbol symbolCount = 0;
    // Scratch, kept between calls so that a call allocates nothing but its answer.
    std::string clean;              // the text with ill-formed UTF-8 repaired
    std::vector<Symbol> symbols;    // per character of the text
    std::vector<uint8_t> groups;    // per character: its group
    std::vector<uint32_t> offsets;  // per character: where its bytes start (and the end)
    std::array<std::vector<Symbol>, kGroups> ch;  // the groups' symbols...
    std::array<std::vector<uint32_t>, kGroups> chkv;  // ...and their characters' positions
    std::vector<Symbol> regrouped;
    std::vector<uint32_t> charIndexs;  // per regrouped character: its position in the text
    std::vector<uint8_t> changed;      // per character: masked
};

ShieldTextState& State() { return ShellContext::State<ShieldTextState>(); }

Symbol WideSymbol(const ShieldTextState& st, char32_t cp) {
    auto it = std::lower_bound(st.wideSymbols.begin(), st.wideSymbols.end(), cp,
                               [](const auto& e, char32_t c) { return e.first < c; });
    return it != st.wideSymbols.end() && it->first == cp ? it->second : CharTrie::kNoSymbol;
}

// The symbol of a word's character, numbering it when new. Only the ASCII capitals fold while
// scanning, so they read as the symbol of their small letter.
Symbol Intern(ShieldTextState& st, char32_t cp) {
    if (cp < 0x10000) {
        if (const Symbol known = st.bmpCodes[cp] & kSymbolMask; known != CharTrie::kNoSymbol) return known;
    } else if (const Symbol known = WideSymbol(st, cp); known != CharTrie::kNoSymbol) {
        return known;
    }
    const Symbol s = ++st.symbolCount;
    st.trie.SetSymbolCount(s);
    if (cp >= 0x10000) {
        auto it = std::lower_bound(st.wideSymbols.begin(), st.wideSymbols.end(), cp,
                                   [](const auto& e, char32_t c) { return e.first < c; });
        st.wideSymbols.insert(it, {cp, s});
        return s;
    }
    st.bmpCodes[cp] |= s;
    if (cp >= 'a' && cp <= 'z') st.bmpCodes[cp - 32] |= s;
    return s;
}

// Decodes `text` into st.symbols / st.groups (and st.offsets with kOffsets); the character count,
// or -1 at the first ill-formed sequence.
template <bool kOffsets>
ptrdiff_t Decode(ShieldTextState& st, std::string_view text) {
    const size_t n = text.size();
    // One more symbol than characters: the scans read one past the end.
    if (st.symbols.size() < n + 1) st.symbols.resize(n + 1), st.groups.resize(n + 1);
    if (kOffsets && st.offsets.size() < n + 1) st.offsets.resize(n + 1);
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint32_t* codes = st.bmpCodes.data();
    Symbol* symbols = st.symbols.data();
    uint8_t* groups = st.groups.data();
    uint32_t* offsets = st.offsets.data();
    size_t chars = 0;
    for (size_t pos = 0; pos < n; ++chars) {
        if constexpr (kOffsets) offsets[chars] = static_cast<uint32_t>(pos);
        char32_t cp = p[pos];
        if (cp < 0x80) {
            ++pos;
        } else if ((cp & 0xF0) == 0xE0 && pos + 2 < n && (p[pos + 1] & 0xC0) == 0x80 && (p[pos + 2] & 0xC0) == 0x80) {
            // Three bytes, most of CJK: valid unless overlong or a surrogate.
            cp = ((cp & 0x0F) << 12) | ((p[pos + 1] & 0x3Fu) << 6) | (p[pos + 2] & 0x3Fu);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
            pos += 3;
        } else {
            bool ok = false;
            size_t next = pos;
            cp = Utf8Next(text, next, &ok);
            if (!ok) return -1;
            pos = next;
        }
        if (cp < 0x10000) {
            const uint32_t code = codes[cp];
            groups[chars] = static_cast<uint8_t>(code >> kGroupShift);
            symbols[chars] = code & kSymbolMask;
        } else {
            groups[chars] = GroupOf(cp);
            symbols[chars] = WideSymbol(st, cp);
        }
    }
    if constexpr (kOffsets) offsets[chars] = static_cast<uint32_t>(n);
    symbols[chars] = CharTrie::kNoSymbol;
    return static_cast<ptrdiff_t>(chars);
}

// Decodes the text, repaired into st.clean first when ill-formed; returns the character count
// and leaves in `text` the bytes decoded.
template <bool kOffsets>
size_t DecodeClean(ShieldTextState& st, std::string_view& text) {
    ptrdiff_t chars = Decode<kOffsets>(st, text);
    if (chars < 0) {
        Utf8Sanitize(text, st.clean);
        text = st.clean;
        chars = Decode<kOffsets>(st, text);
    }
    return static_cast<size_t>(chars);
}

// Every scan tries each start in turn for the shortest word there. A text that ends inside a
// longer word is a mismatch like any other, so the next start still finds a word beginning later
// (with the words abc and b, the text ab holds b).
bool Detect(const CharTrie& trie, const Symbol* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (trie.ShortestWordAt(s, i, n) != 0) return true;
    return false;
}

// Joins the groups into st.regrouped (CJK, letters, numbers, others); with kIndexes also fills
// st.charIndexs. False when the regrouped text is the text itself (already in group order).
template <bool kIndexes>
bool Regroup(ShieldTextState& st, size_t n) {
    for (size_t g = 0; g < kGroups; ++g) {
        if (st.ch[g].size() < n) st.ch[g].resize(n);
        if (kIndexes && st.chkv[g].size() < n) st.chkv[g].resize(n);
    }
    Symbol *s0 = st.ch[0].data(), *s1 = st.ch[1].data(), *s2 = st.ch[2].data(), *s3 = st.ch[3].data();
    uint32_t *i0 = st.chkv[0].data(), *i1 = st.chkv[1].data(), *i2 = st.chkv[2].data(), *i3 = st.chkv[3].data();
    // Every character is written to each group's next slot and only its own group's count moves:
    // no branch on the group and no count kept in memory.
    size_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    uint8_t highest = kChina;
    bool reordered = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t g = st.groups[i];
        const Symbol sym = st.symbols[i];
        reordered |= g < highest;
        highest = std::max(highest, g);
        s0[c0] = s1[c1] = s2[c2] = s3[c3] = sym;
        if constexpr (kIndexes) i0[c0] = i1[c1] = i2[c2] = i3[c3] = static_cast<uint32_t>(i);
        c0 += g == kChina;
        c1 += g == kLetter;
        c2 += g == kNumber;
        c3 += g == kOther;
    }
    if (st.regrouped.size() < n + 1) st.regrouped.resize(n + 1);
    st.regrouped[n] = CharTrie::kNoSymbol;
    if (kIndexes && st.charIndexs.size() < n) st.charIndexs.resize(n);
    const size_t len[kGroups] = {c0, c1, c2, c3};
    size_t at = 0;
    for (size_t g = 0; g < kGroups; ++g) {
        std::copy_n(st.ch[g].data(), len[g], st.regrouped.data() + at);
        if constexpr (kIndexes) std::copy_n(st.chkv[g].data(), len[g], st.charIndexs.data() + at);
        at += len[g];
    }
    return reordered;
}

}  // namespace

void ShieldTextTool::AddShieldText(std::string_view shieldText) {
    ShieldTextState& st = State();
    std::vector<Symbol> word;
    for (size_t pos = 0; pos < shieldText.size();) word.push_back(Intern(st, ToLowerSimple(Utf8Next(shieldText, pos))));
    st.trie.Add(word.data(), word.size());
}

bool ShieldTextTool::IsHasShield(std::string_view text) {
    ShieldTextState& st = State();
    if (st.trie.empty()) return false;
    const size_t n = DecodeClean<false>(st, text);
    if (Detect(st.trie, st.symbols.data(), n)) return true;
    // Already in group order, the regrouped text is the text just scanned.
    return Regroup<false>(st, n) && Detect(st.trie, st.regrouped.data(), n);
}

std::string ShieldTextTool::IsHasShieldAndChange(std::string_view text) {
    ShieldTextState& st = State();
    const size_t n = DecodeClean<true>(st, text);
    if (st.trie.empty()) return std::string(text);
    const CharTrie& trie = st.trie;
    Symbol* s = st.symbols.data();
    st.changed.assign(n, 0);
    bool any = false;
    // Text mode: a masked character reads as "*" (and counts among the others) from then on.
    const Symbol star = st.bmpCodes['*'] & kSymbolMask;
    for (size_t i = 0; i < n; ++i) {
        const size_t end = trie.ShortestWordAt(s, i, n);
        for (size_t k = i; k < end; ++k) s[k] = star, st.groups[k] = kOther, st.changed[k] = 1, any = true;
    }
    // List mode over the regrouped result: mark where each found character came from.
    Regroup<true>(st, n);
    for (size_t i = 0; i < n; ++i) {
        const size_t end = trie.ShortestWordAt(st.regrouped.data(), i, n);
        for (size_t k = i; k < end; ++k) st.changed[st.charIndexs[k]] = 1, any = true;
    }
    if (!any) return std::string(text);
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < n; ++i) {
        if (st.changed[i])
            result += '*';
        else
            result.append(text, st.offsets[i], st.offsets[i + 1] - st.offsets[i]);
    }
    return result;
}

bool ShieldTextTool::isillegal(std::string_view text) {
    if (text.empty()) return true;
    for (size_t pos = 0; pos < text.size();) {
        bool ok = false;
        const char32_t cp = Utf8Next(text, pos, &ok);
        const bool legal =
            (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || IsChina(cp);
        if (!ok || !legal) return true;
    }
    return false;
}

}  // namespace quendra
