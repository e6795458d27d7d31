// Glyphs of every size share their pages; each keeps its own pixels there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/render/glyph_cache.h"
#include "engine/render/texture2d.h"

namespace quendra {
namespace {

bool Overlap(const Glyph& a, const Glyph& b) {
    return a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether any pixel of the glyph's box on its page is drawn.
bool Inked(const Glyph& g) {
    const std::vector<uint8_t>& px = g.page->rgba();
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x)
            if (px[(static_cast<size_t>(y) * g.page->width() + x) * 4 + 3] != 0) return true;
    return false;
}

TEST(GlyphCacheTest, SizesSharePagesAndGlyphsNeverOverlap) {
    GlyphCache cache;
    if (!cache.ready()) GTEST_SKIP() << "no CJK font on this machine";
    const std::u32string text = U"Quendra 背包聊天 0123";
    std::vector<Glyph> glyphs;
    std::set<const Texture2D*> pages;
    for (int size : {12, 16, 20, 24, 32, 48})
        for (char32_t c : text) {
            const Glyph& g = cache.Get(c, size);
            if (!g.page) continue;  // a blank
            glyphs.push_back(g);
            pages.insert(g.page.get());
        }
    ASSERT_FALSE(glyphs.empty());
    // Six sizes of a short text used to take a 1024 x 1024 page each.
    EXPECT_EQ(pages.size(), 1u);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        EXPECT_LE(g.x + g.w, g.page->width());
        EXPECT_LE(g.y + g.h, g.page->height());
        EXPECT_TRUE(Inked(g)) << i;
        for (size_t j = i + 1; j < glyphs.size(); ++j) EXPECT_FALSE(Overlap(g, glyphs[j])) << i << " " << j;
    }
    // The same glyph again is the same place, not a new one.
    const Glyph& again = cache.Get(U'背', 24);
    EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(), [&](const Glyph& g) {
        return g.page == again.page && g.x == again.x && g.y == again.y;
    }));
}

TEST(GlyphCacheTest, AGlyphLargerThanAPageGetsOneOfItsOwn) {
    GlyphCache cache;
    if (!cache.ready()) GTEST_SKIP() << "no CJK font on this machine";
    const Glyph small = cache.Get(U'A', 16);
    const Glyph big = cache.Get(U'背', 500);
    ASSERT_TRUE(small.page && big.page);
    EXPECT_NE(big.page, small.page);
    EXPECT_GT(big.h, GlyphCache::kPageSize);
    EXPECT_EQ(big.page->height(), big.h);
    EXPECT_TRUE(Inked(big));
    // Later small glyphs still go on the shared page.
    EXPECT_EQ(cache.Get(U'B', 16).page, small.page);
}

}  // namespace
}  // namespace quendra
