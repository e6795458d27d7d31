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
namespace {
constexpr int kPageSize = 1024;
}

struct GlyphCache::Size {
    TTF_Font* font = nullptr;
    int height = 0;
    std::vector<std::shared_ptr<Texture2D>> pages;
    int penX = 0, penY = 0, rowH = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    ~Size() {
        if (font) TTF_CloseFont(font);
    }
};

GlyphCache::GlyphCache() = default;

GlyphCache::~GlyphCache() {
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
    Glyph& g = s->glyphs[cp];
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(s->font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
    if (cp == U' ' || cp == U'\t' || cp == 0x3000) return g;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(s->font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return g;
    const int w = std::min(rgba->w, kPageSize), h = std::min(rgba->h, kPageSize);
    if (s->pages.empty() || s->penX + w > kPageSize) {
        s->penX = 0;
        s->penY += s->rowH + 1;
        s->rowH = 0;
    }
    if (s->pages.empty() || s->penY + h > kPageSize) {
        s->pages.push_back(std::make_shared<Texture2D>("glyphs " + std::to_string(pixelSize), kPageSize, kPageSize));
        s->penX = s->penY = s->rowH = 0;
    }
    auto& page = s->pages.back();
    std::vector<uint8_t>& pixels = page->EditPixels();
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        uint8_t* dst = &pixels[(static_cast<size_t>(s->penY + y) * kPageSize + s->penX) * 4];
        std::copy(src, src + static_cast<size_t>(w) * 4, dst);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    g.page = page;
    g.x = s->penX;
    g.y = s->penY;
    g.w = w;
    g.h = h;
    s->penX += w + 1;
    s->rowH = std::max(s->rowH, h);
    return g;
}

}  // namespace quendra
