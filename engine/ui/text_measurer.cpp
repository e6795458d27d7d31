// Font metrics, markup and line wrapping.
#include "engine/ui/text_measurer.h"

#include <algorithm>
#include <climits>

namespace quendra {
namespace {

// Turns text into lines that fit a box, using glyph widths computed from code points and font size
// rather than from font data. Wrap works out how many lines are allowed, has Tokenize cut the text
// into tags, newlines, blanks, wide characters and words, and feeds these in order to a
// LineBuilder, which holds the open line and the finished ones. MarkupLength decides what counts
// as a tag for wrapping, measuring and stripping alike, and GlyphAdvance supplies the widths for
// both wrapping and measuring. Once the builder is full, the remaining tokens are left out and the
// result reports that the text did not fit.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decides two things at once: the character takes a full font size in Permille, and Tokenize gives
// it a token of its own, so a line may break on either side of it.
bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// Width in thousandths of the font size.
int Permille(char32_t cp) {
    if (IsWide(cp)) return 1000;
    // Tab has to be tested before the control range below, which would otherwise give it no width.
    if (cp == '\t') return 300;
    if (cp < 0x20 || cp == 0x7F) return 0;
    if (cp < 0x80) {
        std::string_view narrow = " \tiIl.,:;'!|`";
        std::string_view slim = "()[]{}jrft-\"/\\";
        std::string_view broad = "mwMW@%";
        char c = static_cast<char>(cp);
        if (narrow.find(c) != std::string_view::npos) return 300;
        if (slim.find(c) != std::string_view::npos) return 400;
        if (broad.find(c) != std::string_view::npos) return 800;
    }
    return 550;
}

struct Piece {
    std::string bytes;
    int advance = 0;
    bool glyph = false;  // false for markup
};

enum class Kind { Tag, Newline, Space, Wide, Word };

// The smallest unit Wrap tries to keep on one line. A Word holds one piece per character plus the
// markup inside it, the other kinds hold one piece, and Newline holds none.
struct Token {
    Kind kind;
    std::vector<Piece> pieces;
};

std::vector<Token> Tokenize(std::string_view text, const TextStyle& s) {
    std::vector<Token> out;
    size_t pos = 0;
    while (pos < text.size()) {
        // With encoding off the brackets are ordinary glyphs and become part of words.
        size_t tag = s.encoding ? TextMeasurer::MarkupLength(text, pos) : 0;
        if (tag > 0) {
            Piece p{std::string(text.substr(pos, tag)), 0, false};
            // Markup inside a word stays with the word so it never becomes a break.
            if (!out.empty() && out.back().kind == Kind::Word && pos + tag < text.size() && text[pos + tag] != ' ' &&
                text[pos + tag] != '\n')
                out.back().pieces.push_back(std::move(p));
            else
                out.push_back({Kind::Tag, {std::move(p)}});
            pos += tag;
            continue;
        }
        size_t start = pos;
        char32_t cp = DecodeUtf8(text, pos);
        std::string bytes(text.substr(start, pos - start));
        // Dropped here, so "\r\n" yields a single Newline token and no carriage return reaches the
        // output.
        if (cp == '\r') continue;
        if (cp == '\n') {
            out.push_back({Kind::Newline, {}});
            continue;
        }
        // The piece keeps the source bytes, not the decoded value, so a malformed byte is measured
        // as U+FFFD but copied out unchanged.
        Piece p{bytes, TextMeasurer::GlyphAdvance(cp, s.fontSize), true};
        if (IsSpace(cp)) {
            out.push_back({Kind::Space, {std::move(p)}});
        } else if (IsWide(cp)) {
            // Pushing a separate token also ends the word before it: "ab中cd" becomes Word, Wide,
            // Word.
            out.push_back({Kind::Wide, {std::move(p)}});
        } else if (!out.empty() && out.back().kind == Kind::Word) {
            out.back().pieces.push_back(std::move(p));
        } else {
            out.push_back({Kind::Word, {std::move(p)}});
        }
    }
    return out;
}

// Collects one open line in cur_ and moves it to lines_ at each break. It tracks the run of blanks
// at the end of the open line, so that a soft break can remove their bytes and width. The style is
// held by reference and must outlive the builder.
class LineBuilder {
public:
    LineBuilder(const TextStyle& s, int regionWidth, int maxLines) : s_(s), width_(regionWidth), max_(maxLines) {}

    bool full() const { return full_; }
    // Blanks at the end do not count, so a line of nothing but blanks has no content and is not
    // broken before a word.
    bool hasContent() const { return glyphs_ - trailGlyphs_ > 0; }
    // Simulates appending without changing the line. The local g makes spacing apply before each
    // glyph except the first of the line: with spacingX 2, two glyphs of 11 on an empty line give
    // 24.
    int widthWith(const std::vector<Piece>& pieces) const {
        int w = cur_.width, g = glyphs_;
        for (const auto& p : pieces)
            if (p.glyph) w += (g++ > 0 ? s_.spacingX : 0) + p.advance;
        return w;
    }
    bool fits(const std::vector<Piece>& pieces) const { return widthWith(pieces) <= width_; }

    // Markup returns early and leaves the blank run open, so the tail from trailStart_ may mix
    // blanks and tags. A glyph that is not a blank closes the run.
    void Append(const Piece& p, bool space) {
        if (!p.glyph) {
            cur_.text += p.bytes;
            return;
        }
        int add = (glyphs_ > 0 ? s_.spacingX : 0) + p.advance;
        if (space) {
            // Marks the first blank of a run; later ones just add to its width and count.
            if (trailGlyphs_ == 0) trailStart_ = cur_.text.size();
            trailWidth_ += add;
            ++trailGlyphs_;
        } else {
            trailWidth_ = 0;
            trailGlyphs_ = 0;
        }
        cur_.text += p.bytes;
        cur_.width += add;
        ++glyphs_;
    }

    // A line ended by the wrapper: spaces at its end are dropped (markup among them is kept).
    void SoftBreak() {
        if (trailGlyphs_ > 0) {
            std::string tail = cur_.text.substr(trailStart_), kept;
            for (size_t i = 0; i < tail.size();) {
                // Tags are copied whole, because a blank inside one, as in a "[url=" tag, must
                // survive the trimming.
                size_t tag = s_.encoding ? TextMeasurer::MarkupLength(tail, i) : 0;
                if (tag > 0) {
                    kept += tail.substr(i, tag);
                    i += tag;
                } else {
                    if (tail[i] != ' ' && tail[i] != '\t') kept += tail[i];
                    ++i;
                }
            }
            cur_.text.resize(trailStart_);
            cur_.text += kept;
            // trailWidth_ includes the spacing added before each blank. At font size 20 without
            // spacing, "ab " is 11 + 11 + 6 = 28 and goes back to 22.
            cur_.width -= trailWidth_;
            glyphs_ -= trailGlyphs_;
        }
        Push(true);
    }
    // A newline in the text ends the line as it stands, keeping its trailing blanks.
    void HardBreak() { Push(false); }
    bool wrapped() const { return wrapped_; }

    // Adds the open line even if it is empty, so text ending in a newline gets a blank last line.
    // Once full, nothing more is added and fits is false. It moves lines_ out, so it must be the
    // last call.
    WrapResult Finish(bool anyText) {
        WrapResult r;
        if (!full_ && anyText) lines_.push_back(cur_);
        r.lines = std::move(lines_);
        r.fits = !full_;
        return r;
    }

private:
    void Push(bool soft) {
        lines_.push_back(cur_);
        cur_ = {};
        glyphs_ = trailGlyphs_ = trailWidth_ = 0;
        // Describes the new open line: true when it follows a soft break. Wrap uses this to drop
        // leading blanks there while keeping indents after a newline.
        wrapped_ = soft;
        if (max_ > 0 && static_cast<int>(lines_.size()) >= max_) full_ = true;
    }

    const TextStyle& s_;
    int width_;
    int max_;
    std::vector<TextLine> lines_;
    TextLine cur_;
    int glyphs_ = 0;
    size_t trailStart_ = 0;
    int trailWidth_ = 0;
    int trailGlyphs_ = 0;
    bool wrapped_ = false;
    bool full_ = false;
};

}  // namespace

// The caller must ensure pos is inside the text. Each path moves pos forward by at least one byte,
// which the loops calling this rely on to end.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // The count of leading one bits gives the number of continuation bytes; -1 marks a byte that
    // cannot start a character.
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || pos + static_cast<size_t>(extra) >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte. E4 B8 AD has two extra bytes, so 0x3F >> 2
    // leaves 4, and adding 0x38 and 0x2D six bits at a time gives 0x4E2D.
    char32_t cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        auto n = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
        if ((n & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

std::string WrapResult::text() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i].text;
    }
    return out;
}

int WrapResult::width() const {
    int w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

// Spacing lies between lines, so the last one is taken off: three lines at font size 20 and
// spacingY 4 are 3 * 24 - 4 = 68.
int WrapResult::height(const TextStyle& s) const {
    return lines.empty() ? 0 : static_cast<int>(lines.size()) * TextMeasurer::LineHeight(s) - s.spacingY;
}

int TextMeasurer::GlyphAdvance(char32_t cp, int fontSize) {
    if (fontSize <= 0) return 0;
    int per = Permille(cp);
    if (per == 0) return 0;
    // Rounds to the nearest unit, and keeps visible characters at least 1 wide at tiny sizes. Size
    // 20 gives 'a' (20 * 550 + 500) / 1000 = 11; size 1 gives a space 0, raised to 1.
    return std::max(1, (fontSize * per + 500) / 1000);
}

size_t TextMeasurer::MarkupLength(std::string_view text, size_t pos) {
    if (pos >= text.size() || text[pos] != '[') return 0;
    static constexpr std::string_view kNamed[] = {"[-]", "[b]", "[/b]", "[i]", "[/i]", "[u]", "[/u]", "[s]",
                                                  "[/s]", "[c]", "[/c]", "[sub]", "[/sub]", "[sup]", "[/sup]", "[/url]"};
    std::string_view rest = text.substr(pos);
    // Each name includes its closing bracket, so a prefix match is a match of the whole tag and
    // the order of the list does not matter.
    for (auto n : kNamed)
        if (rest.substr(0, n.size()) == n) return n.size();
    if (rest.substr(0, 5) == "[url=") {
        // The tag runs to the first ']' wherever it is, even past a newline. Without one, the text
        // is not a tag.
        size_t close = rest.find(']');
        return close == std::string_view::npos ? 0 : close + 1;
    }
    // Colours with six or eight hex digits. The size check comes first so that reading rest[digits
    // + 1] stays in range; "[ff0000]" returns 8.
    for (size_t digits : {6u, 8u}) {
        if (rest.size() < digits + 2 || rest[digits + 1] != ']') continue;
        bool hex = true;
        for (size_t i = 1; i <= digits; ++i) hex = hex && IsHex(rest[i]);
        if (hex) return digits + 2;
    }
    return 0;
}

// Copying byte by byte keeps multi-byte characters whole, since '[' cannot occur inside a UTF-8
// sequence.
std::string TextMeasurer::StripMarkup(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t tag = MarkupLength(text, i);
        if (tag > 0) {
            i += tag;
        } else {
            out += text[i++];
        }
    }
    return out;
}

int TextMeasurer::MeasureLine(std::string_view text, const TextStyle& s) {
    int w = 0, glyphs = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t tag = s.encoding ? MarkupLength(text, pos) : 0;
        if (tag > 0) {
            pos += tag;
            continue;
        }
        char32_t cp = DecodeUtf8(text, pos);
        if (cp == '\n' || cp == '\r') continue;
        int adv = GlyphAdvance(cp, s.fontSize);
        // Characters without width are skipped before the glyph count, so they bring no spacing
        // either.
        if (adv == 0) continue;
        w += (glyphs++ > 0 ? s.spacingX : 0) + adv;
    }
    return w;
}

Vector2 TextMeasurer::PrintedSize(std::string_view text, const TextStyle& s) {
    if (text.empty()) return {0, 0};
    int lines = 0, width = 0;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        // On the last line nl is npos; the huge count that results is cut by substr to the rest of
        // the text.
        width = std::max(width, MeasureLine(text.substr(start, nl - start), s));
        ++lines;
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return {static_cast<float>(width), static_cast<float>(lines * LineHeight(s) - s.spacingY)};
}

WrapResult TextMeasurer::Wrap(std::string_view text, const TextStyle& s, int regionWidth, int regionHeight,
                              int maxLines) {
    int lineHeight = LineHeight(s);
    // Nothing can be placed, so fits is true just for empty text. The lineHeight test also
    // protects the division below.
    if (regionWidth < 1 || regionHeight < 1 || lineHeight < 1) return {{}, text.empty()};
    // The last line needs no spacing after it, hence the added spacingY. With lines of 20 + 4,
    // height 68 gives 72 / 24 = 3 lines, while 67 gives 2.
    int byHeight = (regionHeight + s.spacingY) / lineHeight;
    if (byHeight < 1) return {{}, text.empty()};
    // At least 1 here, so the builder never sees 0, which it would take as no limit.
    int allowed = maxLines > 0 ? std::min(maxLines, byHeight) : byHeight;

    LineBuilder b(s, regionWidth, allowed);
    for (const Token& t : Tokenize(text, s)) {
        if (b.full()) break;
        switch (t.kind) {
            case Kind::Tag: b.Append(t.pieces[0], false); break;
            case Kind::Newline: b.HardBreak(); break;
            case Kind::Space:
                if (!b.hasContent() && b.wrapped()) break;  // a wrapped line does not start with blanks
                if (b.hasContent() && !b.fits(t.pieces)) {
                    b.SoftBreak();  // the blank that does not fit is the break itself
                    break;
                }
                b.Append(t.pieces[0], true);
                break;
            case Kind::Wide:
                // A line without content is not broken, as that would add an empty line and gain
                // no room. A glyph wider than the region therefore still gets placed, and that
                // line exceeds regionWidth.
                if (!b.fits(t.pieces) && b.hasContent()) b.SoftBreak();
                if (!b.full()) b.Append(t.pieces[0], false);  // at least one glyph per line
                break;
            case Kind::Word:
                // The whole word moves to a new line first, and the width is then tested again
                // against that line. The break may have used up the last allowed line, hence the
                // full check in between.
                if (!b.fits(t.pieces) && b.hasContent()) b.SoftBreak();
                if (b.full()) break;
                if (b.fits(t.pieces)) {
                    for (const auto& p : t.pieces) b.Append(p, false);
                    break;
                }
                // Too wide for a line of its own: break inside the word.
                for (const auto& p : t.pieces) {
                    if (b.full()) break;
                    // At font size 20 and width 25, "abc" puts a and b on one line (22) and breaks
                    // before c (33). Markup pieces have no width and never cause a break.
                    if (p.glyph && b.hasContent() && !b.fits({p})) b.SoftBreak();
                    if (!b.full()) b.Append(p, false);
                }
                break;
        }
    }
    return b.Finish(!text.empty());
}

// finalText is replaced even when the result is false, and then holds the lines that had room, or
// nothing if none did.
bool TextMeasurer::WrapText(std::string_view text, const TextStyle& style, int regionWidth, int regionHeight,
                            int maxLines, std::string& finalText) {
    WrapResult r = Wrap(text, style, regionWidth, regionHeight, maxLines);
    finalText = r.text();
    return r.fits;
}

}  // namespace quendra
