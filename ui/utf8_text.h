// Strict UTF-8 for the text widgets. An ill-formed sequence reads as one U+FFFD per maximal
// subpart (the Unicode recommendation): a bad byte never swallows the character after it, and
// overlong forms, surrogates and code points past U+10FFFF are ill-formed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quendra {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The character at `pos` (< text.size()); advances `pos` past it. `valid` (optional) tells a
// well-formed character from a replacement.
char32_t Utf8Next(std::string_view text, size_t& pos, bool* valid = nullptr);
bool Utf8IsValid(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD, into `out` (its storage is reused).
void Utf8Sanitize(std::string_view text, std::string& out);
void Utf8Append(std::string& out, char32_t cp);

std::u32string Utf8Decode(std::string_view text);
std::string Utf8Encode(std::u32string_view text);

}  // namespace quendra
