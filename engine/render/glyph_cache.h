// Glyphs for labels: SDL2_ttf (FreeType) renders each character once per pixel size into pages of
// a texture that every size shares; labels then draw quads from those pages. The font is a CJK-capable one from Debian
// (WenQuanYi Micro Hei), or the file QUENDRA_FONT names.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quendra {

class Texture2D;

struct Glyph {
    std::shared_ptr<Texture2D> page;  // null: nothing to draw (a blank, or no font)
    int x = 0, y = 0, w = 0, h = 0;   // pixels on the page; the box is the font's full line height
    int advance = 0;
};

class GlyphCache {
public:
    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // False (with the reason logged once) when no font could be opened; labels then draw nothing.
    bool ready();
    const Glyph& Get(char32_t codepoint, int pixelSize);
    // Height of the box glyphs are rendered in at a size.
    int lineHeight(int pixelSize);
    const std::string& fontPath() const { return path_; }

    // The font file used: QUENDRA_FONT, else the first of Debian's CJK fonts that exists.
    static std::string FindFontFile();

    static constexpr int kPageSize = 512;  // a glyph larger than this gets a page of its own
    static constexpr int kMaxGlyph = 1024;

private:
    struct Size;
    Size* SizeFor(int pixelSize);
    // Room for a w x h glyph: the page it goes on and where.
    std::shared_ptr<Texture2D> Place(int w, int h, int& x, int& y);

    bool tried_ = false;
    bool ok_ = false;
    std::string path_;
    std::map<int, std::unique_ptr<Size>> sizes_;
    std::shared_ptr<Texture2D> page_;  // being filled, row by row; full ones live on in their glyphs
    int penX_ = 0, penY_ = 0, rowH_ = 0;
    Glyph none_;
};

}  // namespace quendra
