// Glyph pages rendered with SDL2_ttf.
#include "engine/render/glyph_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/texture2d.h"

namespace quendra {

// Renders characters with SDL_ttf at a requested pixel size and packs them into shared texture
// pages. Get and lineHeight both go through ready, whose first call looks for a font file and
// starts the library, and then through SizeFor, which keeps one open font per size with its
// finished glyphs. A character not seen before at that size is rendered, given a spot by Place and
// copied there.
struct GlyphCache::Size {
    TTF_Font* font = nullptr;
    int height = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    ~Size() {
        if (font) TTF_CloseFont(font);
    }
};

GlyphCache::GlyphCache() = default;

GlyphCache::~GlyphCache() {
    // Each Size closes its font on destruction, which must happen while SDL_ttf is still running,
    // so the map is emptied before TTF_Quit.
    sizes_.clear();
    if (ok_) TTF_Quit();
}

std::string GlyphCache::FindFontFile() {
    if (const char* env = std::getenv("QUENDRA_FONT"); env && *env) return env;
    for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                          "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return {};
}

bool GlyphCache::ready() {
    if (tried_) return ok_;
    // Set before the search, so a failure is final: later calls answer false without searching or
    // warning again.
    tried_ = true;
    path_ = FindFontFile();
    if (path_.empty()) {
        Log::Warning("renderer: no CJK font found (install fonts-wqy-microhei or set QUENDRA_FONT); labels draw nothing");
        return false;
    }
    if (TTF_Init() != 0) {
        Log::Warning(std::string("renderer: SDL_ttf failed: ") + TTF_GetError());
        return false;
    }
    ok_ = true;
    return true;
}

GlyphCache::Size* GlyphCache::SizeFor(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto& s = sizes_[pixelSize];
    if (!s) {
        s = std::make_unique<Size>();
        // A failed open stays in the map as a Size with a null font, so each size warns once and
        // is not retried.
        s->font = TTF_OpenFont(path_.c_str(), pixelSize);
        if (!s->font) {
            Log::Warning("renderer: cannot open font " + path_ + ": " + TTF_GetError());
        } else {
            TTF_SetFontHinting(s->font, TTF_HINTING_LIGHT);
            s->height = TTF_FontHeight(s->font);
        }
    }
    return s.get();
}

int GlyphCache::lineHeight(int pixelSize) {
    if (!ready()) return pixelSize;
    Size* s = SizeFor(pixelSize);
    return s->font ? s->height : pixelSize;
}

const Glyph& GlyphCache::Get(char32_t cp, int pixelSize) {
    if (!ready()) return none_;
    Size* s = SizeFor(pixelSize);
    if (!s->font) return none_;
    if (auto it = s->glyphs.find(cp); it != s->glyphs.end()) return it->second;
    // Stored before rendering, so a character that fails keeps a null page and is not rendered
    // again.
    Glyph& g = s->glyphs[cp];
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(s->font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
    if (cp == U' ' || cp == U'\t' || cp == 0x3000) return g;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(s->font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return g;
    const int w = std::min(rgba->w, kMaxGlyph), h = std::min(rgba->h, kMaxGlyph);
    int x = 0, y = 0;
    std::shared_ptr<Texture2D> page = Place(w, h, x, y);
    const int pitch = page->width();
    std::vector<uint8_t>& pixels = page->EditPixels();
    SDL_LockSurface(rgba);
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        // Four bytes a pixel: on a 512-wide page, row 1 of a glyph at x 21, y 0 starts at byte
        // (512 + 21) * 4 = 2132.
        uint8_t* dst = &pixels[(static_cast<size_t>(y + row) * pitch + x) * 4];
        std::copy(src, src + static_cast<size_t>(w) * 4, dst);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    g.page = std::move(page);
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
    return g;
}

std::shared_ptr<Texture2D> GlyphCache::Place(int w, int h, int& x, int& y) {
    x = y = 0;
    if (w > kPageSize || h > kPageSize) return std::make_shared<Texture2D>("glyph", w, h);
    // With the pen at 500, a 20-wide glyph would end at 520, past 512, so it starts a new row
    // below the tallest glyph of this one.
    if (page_ && penX_ + w > kPageSize) {
        penX_ = 0;
        penY_ += rowH_ + 1;
        rowH_ = 0;
    }
    if (!page_ || penY_ + h > kPageSize) {
        page_ = std::make_shared<Texture2D>("glyphs", kPageSize, kPageSize);
        penX_ = penY_ = rowH_ = 0;
    }
    x = penX_;
    y = penY_;
    penX_ += w + 1;  // a clear pixel between glyphs, so filtering never reads a neighbour
    rowH_ = std::max(rowH_, h);
    return page_;
}

}  // namespace quendra
