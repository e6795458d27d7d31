// The chat message markup, as plain text functions: faces "#{12}#", position links
// "[pos](12,345)[pos]", colour codes "[ff0000]" … "[-]", and the UTF-8 helpers the layout counts
// characters with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quendra::chat_markup {

struct Match {
    size_t pos = 0;  // bytes
    size_t len = 0;
};

// Non-overlapping matches, left to right: "#{" digits "}#".
std::vector<Match> FindFaces(std::string_view text);
// "[pos](" 1-3 digits "," 1-3 digits ")[pos]".
std::vector<Match> FindPosLinks(std::string_view text);
// The last colour code ("[" six letters or digits "]") that no "[-]" follows; empty when none.
std::string OpenColourAtEnd(std::string_view line);

// Malformed bytes become U+FFFD, so every later count and cut stays on character boundaries.
std::string ToValidUtf8(std::string_view text);
size_t CharCount(std::string_view text);
// Byte offset of the n-th character (the size when there are fewer).
size_t ByteOffset(std::string_view text, size_t chars);
// Where the rest of `text` starts after its wrapped first line `first`: as many characters as
// `first` has, plus the blanks the wrapper dropped inside it (before markup kept at a break).
size_t ContinuationOffset(std::string_view text, std::string_view first);

}  // namespace quendra::chat_markup
