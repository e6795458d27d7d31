// Deterministic font metrics and the text wrapper every label (and anything laying text out like a
// label) uses. Metrics are whole UI units computed from the font size alone, so every font shares
// them and the same text always wraps the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace quendra {

struct TextStyle {
    int fontSize = 20;
    int spacingX = 0;  // added between glyphs
    int spacingY = 0;  // added between lines
    bool encoding = true;  // colour and style tags ("[ff0000]", "[-]", "[b]" …) are markup, not text
};

struct TextLine {
    std::string text;  // markup kept
    int width = 0;
};

struct WrapResult {
    std::vector<TextLine> lines;
    bool fits = true;  // false when text was left out for lack of room
    std::string text() const;  // lines joined with "\n"
    int width() const;
    int height(const TextStyle& style) const;
};

class TextMeasurer {
public:
    // Advance of one character: CJK and other wide characters are one font size wide.
    static int GlyphAdvance(char32_t cp, int fontSize);
    static int LineHeight(const TextStyle& s) { return s.fontSize + s.spacingY; }
    // Width of one line of text, newlines ignored.
    static int MeasureLine(std::string_view text, const TextStyle& style);
    // Size of the text laid out without wrapping (lines only at "\n").
    static Vector2 PrintedSize(std::string_view text, const TextStyle& style);

    // Breaks text into lines at most regionWidth wide: between words, around wide characters,
    // inside a word only when it alone is too wide. At most `maxLines` lines (0: no limit) and as
    // many as regionHeight holds. A region smaller than one unit holds nothing.
    static WrapResult Wrap(std::string_view text, const TextStyle& style, int regionWidth, int regionHeight,
                           int maxLines = 0);
    // The same in the shape labels and scripts use: finalText gets the wrapped text.
    static bool WrapText(std::string_view text, const TextStyle& style, int regionWidth, int regionHeight,
                         int maxLines, std::string& finalText);

    // Length in bytes of the markup tag starting at `pos`, 0 when there is none.
    static size_t MarkupLength(std::string_view text, size_t pos);
    static std::string StripMarkup(std::string_view text);
};

// Decodes one UTF-8 character at `pos`; advances `pos`. Malformed bytes read as U+FFFD one by one.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace quendra
