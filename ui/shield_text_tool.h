// The sensitive-word filter: forbidden words in a character trie, checked against a text and
// against its regrouped copy (CJK, then letters, then numbers, then everything else), which
// catches a word the player split with blanks, digits or symbols. Text is UTF-8; ill-formed bytes
// read as U+FFFD. Main thread only: the word list and the scratch buffers are shared.
#pragma once

#include <string>
#include <string_view>

namespace quendra {

class ShieldTextTool {
public:
    // The pattern of a legal name as the scripts' pattern engine writes it; `isillegal` checks it.
    static constexpr std::string_view regChina = "(?i)^[0-9a-z\\u4e00-\\u9fbb]+$";

    // Adds one word, lower-cased (every script's capitals). Words are never removed.
    static void AddShieldText(std::string_view shieldText);
    // Whether the text holds a word, directly or after regrouping. Only ASCII capitals of the
    // text are folded.
    static bool IsHasShield(std::string_view text);
    // The text with every character of every word found replaced by "*".
    static std::string IsHasShieldAndChange(std::string_view text);
    // Empty, or holds anything but ASCII digits, ASCII letters and U+4E00 to U+9FBB.
    static bool isillegal(std::string_view text);
};

}  // namespace quendra
