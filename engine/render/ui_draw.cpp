// Widgets into draw items: panel by panel, each widget in its draw call's queue.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/render/cpu_shader.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_library.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_texture.h"

namespace quendra {
namespace {

// Turns active widgets into textured quads in a draw list. CollectWidgets groups the widgets by
// panel, skips panels that the culling mask or an empty clip hides, sorts each group by depth and
// derives a sort key from the matching draw call's render queue. EmitWidget then works out the
// widget's transform to pixels and its colour once, and passes them in a WidgetDraw to the sprite,
// texture or label code. That code chooses texture, shader and geometry, and adds quads to the
// item the list returns for the key, texture, blend mode and clip.
bool Sees(int mask, int layer) { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u); }

// The soft-clip rectangles of the panel and those above it, intersected, in pixels.
ClipRect PanelClip(const DrawList& list, const UIPanel& panel) {
    ClipRect clip;
    // Starts as the whole target, so the intersection cannot reach outside it.
    float left = 0, top = 0, right = static_cast<float>(list.width()), bottom = static_cast<float>(list.height());
    for (const UIPanel* p = &panel; p; p = p->FindPanelAbove(false)) {
        // A panel that does not clip adds nothing, but the walk goes on because one above it may.
        if (!p->clipsChildren()) continue;
        clip.on = true;
        const Affine m = list.view().After(Affine::OfTransform(*p->transform()));
        const Vector4 r = p->finalClipRegion();
        // The extremes start inverted so the first corner replaces them. All four corners are
        // transformed because a rotated or mirrored panel can put any of them outermost; the
        // result is the upright box around them.
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                float x, y;
                // The region holds its centre in x and y and its size in z and w: a centre of 10
                // and a width of 100 give corners at -40 and 60.
                m.Apply(r.x + sx * r.z, r.y + sy * r.w, x, y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        left = std::max(left, minX);
        top = std::max(top, minY);
        right = std::min(right, maxX);
        bottom = std::min(bottom, maxY);
    }
    if (!clip.on) return clip;
    clip.x = static_cast<int>(std::lround(left));
    clip.y = static_cast<int>(std::lround(top));
    // The size is the difference of the rounded edges, so edges at 10.4 and 20.6 give x 10 and
    // width 11. Regions that do not overlap give a negative difference, clamped to 0, which
    // CollectWidgets takes as nothing to draw.
    clip.w = std::max(0, static_cast<int>(std::lround(right)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::lround(bottom)) - clip.y);
    return clip;
}

// What the emitters share for one widget. The list, key and clip are references to the caller's
// objects and must outlive this struct; m maps the widget's local units to pixels.
struct WidgetDraw {
    DrawList& list;
    const SortKey& key;
    const ClipRect& clip;
    Affine m;
    uint8_t color[4];
};

// Texture coordinates of the fractions (fx0, fy0)–(fx1, fy1) of a rectangle (y up) inside the
// texture rectangle (u0, v0)–(u1, v1) (v down), as (u0, vTop, u1, vBottom).
Vector4 SubUV(float u0, float v0, float u1, float v1, float fx0, float fy0, float fx1, float fy1) {
    // Because y runs up and v runs down, the upper fraction fy1 gives the smaller v: fractions 0
    // to 0.25 of a full texture give v from 0.75 to 1, its bottom quarter.
    return {u0 + fx0 * (u1 - u0), v0 + (1 - fy1) * (v1 - v0), u0 + fx1 * (u1 - u0), v0 + (1 - fy0) * (v1 - v0)};
}

// A rectangle drawn as its drawing dimensions with the matching part of the texture rectangle.
void Region(WidgetDraw& d, DrawItem& item, const UIWidget& w, float u0, float v0, float u1, float v1) {
    const auto c = w.localCorners();
    const float x0 = c[0].x, y0 = c[0].y, x1 = c[2].x, y1 = c[2].y;
    // An empty or inverted rectangle is dropped here, before its width and height become divisors.
    if (x1 <= x0 || y1 <= y0) return;
    // These are edges (left, bottom, right, top), not a size. If they cover the left half of the
    // widget, the fractions run from 0 to 0.5 and the texture is cut rather than squeezed.
    const Vector4 r = w.drawingDimensions();
    const Vector4 uv = SubUV(u0, v0, u1, v1, (r.x - x0) / (x1 - x0), (r.y - y0) / (y1 - y0), (r.z - x0) / (x1 - x0),
                             (r.w - y0) / (y1 - y0));
    DrawList::Quad(item, d.m, r.x, r.y, r.z, r.w, uv.x, uv.y, uv.z, uv.w, d.color);
}

// Draws the sprite as a grid of three by three cells: the corners keep their border size while the
// middle row and column stretch. Positions and texture coordinates are split at the same borders,
// so cell (i, j) uses the same indices in both.
void Sliced(WidgetDraw& d, DrawItem& item, const UISprite& s, const UISpriteData& sd, float px, float tw, float th) {
    const auto c = s.localCorners();
    const float x0 = c[0].x, y0 = c[0].y, x1 = c[2].x, y1 = c[2].y;
    float l = sd.borderLeft * px, r = sd.borderRight * px, b = sd.borderBottom * px, t = sd.borderTop * px;
    // Borders wider than the widget shrink together, so the corners still meet.
    if (l + r > x1 - x0 && l + r > 0) {
        // Borders of 30 and 10 on a widget 20 wide give k = 0.5, so they become 15 and 5 and the
        // middle column has no width left.
        const float k = (x1 - x0) / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > y1 - y0 && b + t > 0) {
        const float k = (y1 - y0) / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {x0, x0 + l, x1 - r, x1}, ys[4] = {y0, y0 + b, y1 - t, y1};
    const float su0 = sd.x / tw, su1 = (sd.x + sd.width) / tw, sv0 = sd.y / th, sv1 = (sd.y + sd.height) / th;
    // The texture borders are not scaled by k, so a shrunken corner still shows its whole border,
    // only smaller.
    const float us[4] = {su0, su0 + sd.borderLeft / tw, su1 - sd.borderRight / tw, su1};
    // Runs from sv1 to sv0 because ys rises from the bottom edge while v grows downwards.
    const float vs[4] = {sv1, sv1 - sd.borderBottom / th, sv0 + sd.borderTop / th, sv0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Cells without extent are left out; a sprite with no borders therefore ends up as the
            // single middle quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            DrawList::Quad(item, d.m, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j], d.color);
        }
}

void Tiled(WidgetDraw& d, DrawItem& item, const UISprite& s, const UISpriteData& sd, float px, float tw, float th) {
    const auto c = s.localCorners();
    const float tileW = sd.width * px, tileH = sd.height * px;
    // A tile without size would keep the loops below from advancing.
    if (tileW <= 0 || tileH <= 0) return;
    const float su0 = sd.x / tw, su1 = (sd.x + sd.width) / tw, sv0 = sd.y / th, sv1 = (sd.y + sd.height) / th;
    // Rows from the top, columns from the left, so cut tiles sit at the right and bottom edges.
    for (float top = c[2].y; top > c[0].y + 1e-3f; top -= tileH) {
        // A cut tile shows the matching share of the sprite: with 25 units left for a tile 100
        // high, fy is 0.25 and only the top quarter is drawn.
        const float bottom = std::max(c[0].y, top - tileH), fy = (top - bottom) / tileH;
        // The small margin keeps rounding error from adding a sliver of a tile at the edge.
        for (float left = c[0].x; left < c[2].x - 1e-3f; left += tileW) {
            const float right = std::min(c[2].x, left + tileW), fx = (right - left) / tileW;
            DrawList::Quad(item, d.m, left, bottom, right, top, su0, sv0, su0 + fx * (su1 - su0), sv0 + fy * (sv1 - sv0),
                           d.color);
        }
    }
}

void EmitSprite(WidgetDraw& d, const UISprite& s) {
    const UISpriteData* sd = s.GetAtlasSprite();
    const UIAtlas* atlas = s.atlas.Get();
    if (!sd || !atlas) return;
    std::shared_ptr<Texture2D> texture = atlas->texture();
    // The width is a divisor for the texture coordinates below, so it must be positive.
    if (!texture || texture->width() <= 0) return;
    // The sprite's own material takes precedence over the atlas's; with neither, or with a
    // material that has no shader, the default shader is used.
    const Material* mat = s.material ? s.material.get() : atlas->spriteMaterial.get();
    const CpuShader& shader = mat && mat->shader() ? CpuShaders::Find(mat->shader()->name) : CpuShaders::Default();
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    DrawItem& item = d.list.Item(d.key, d.list.renderer().Shaded(texture, shader, mat), shader.blend, d.clip);
    const float px = atlas->pixelSize;
    switch (s.type) {
        case UISpriteType::Sliced: Sliced(d, item, s, *sd, px, tw, th); return;
        case UISpriteType::Tiled: Tiled(d, item, s, *sd, px, tw, th); return;
        default:
            // Any type other than the two above maps the whole sprite rectangle to the widget, and
            // Region trims it to the drawing dimensions.
            Region(d, item, s, sd->x / tw, sd->y / th, (sd->x + sd->width) / tw, (sd->y + sd->height) / th);
            return;
    }
}

void EmitTexture(WidgetDraw& d, const UITexture& t) {
    std::shared_ptr<Texture2D> texture = TextureLibrary::Find(t.mainTexture);
    if (!texture || texture->width() <= 0) return;
    const CpuShader& shader = t.shader.empty() ? CpuShaders::Default() : CpuShaders::Find(t.shader);
    DrawItem& item = d.list.Item(d.key, d.list.renderer().Shaded(texture, shader, nullptr), shader.blend, d.clip);
    // uvRect counts v from the bottom.
    const Rect& uv = t.uvRect;
    // A uvRect with y 0.5 and height 0.25 gives v from 0.25 to 0.5.
    Region(d, item, t, uv.x, 1 - (uv.y + uv.height), uv.x + uv.width, 1 - uv.y);
}

struct Run {
    char32_t cp;
    Color color;
};

// The characters of a line with the colour each is printed in ([rrggbb] / [rrggbbaa] push a
// colour, [-] goes back; other markup is skipped).
std::vector<Run> Runs(std::string_view text, bool encoding, Color base, std::vector<Color>& stack) {
    std::vector<Run> out;
    auto hex = [](std::string_view s, size_t i) {
        // Valid only for hex digits, which isHex has checked before any call. Setting bit 0x20
        // lowers a letter, so 'A' and 'a' both give 10.
        auto h = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        return static_cast<float>(h(s[i]) * 16 + h(s[i + 1])) / 255.0f;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        if (encoding && text[pos] == '[') {
            if (size_t len = TextMeasurer::MarkupLength(text, pos); len > 0) {
                // The length counts both brackets, so "[-]" has length 3 and leaves the tag "-".
                std::string_view tag = text.substr(pos + 1, len - 2);
                const bool isHex = (tag.size() == 6 || tag.size() == 8) &&
                                   std::all_of(tag.begin(), tag.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
                if (tag == "-") {
                    // A surplus [-] is ignored, and the text stays in the base colour.
                    if (!stack.empty()) stack.pop_back();
                } else if (isHex) {
                    stack.push_back({hex(tag, 0), hex(tag, 2), hex(tag, 4), tag.size() == 8 ? hex(tag, 6) : 1.0f});
                }
                pos += len;
                continue;
            }
        }
        // Reached also by a '[' that opens no markup, which prints as itself. Decoding moves pos
        // past the character, and that is what advances the loop.
        const char32_t cp = DecodeUtf8(text, pos);
        const Color m = stack.empty() ? Color::white() : stack.back();
        // A tag multiplies the base colour instead of replacing it, so the label's tint and fade
        // still apply: an opaque tag on a base alpha of 0.5 prints at 0.5.
        out.push_back({cp, {base.r * m.r, base.g * m.g, base.b * m.b, base.a * m.a}});
    }
    return out;
}

void EmitLabel(WidgetDraw& d, UILabel& label, Color base) {
    GlyphCache& glyphs = d.list.renderer().glyphs();
    if (label.text.empty() || !glyphs.ready()) return;
    const float perUnit = d.m.ScaleY();  // pixels per UI unit
    // The scale is inverted below, so it must be positive.
    if (perUnit <= 0) return;
    const int size = label.finalFontSize();
    // Glyphs are requested at their size on screen: font size 20 at 1.5 pixels per unit asks for
    // 30-pixel glyphs. Their metrics are then multiplied by unit to return to UI units, since the
    // quad goes through the transform again. The minimum of 1 keeps tiny text from asking for size
    // 0.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * perUnit)));
    const float unit = 1.0f / perUnit;
    const float boxH = static_cast<float>(glyphs.lineHeight(pixels)) * unit;
    const float gap = static_cast<float>(label.spacingX);
    const auto corners = label.localCorners();
    // No rotation or skew; only then can x and y be snapped to pixels independently.
    const bool upright = std::abs(d.m.b) < 1e-6f && std::abs(d.m.c) < 1e-6f;
    // Shared by all lines, so a colour opened on one line carries on into the next until it is
    // popped.
    std::vector<Color> stack;
    const auto& lines = label.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<Run> runs = Runs(lines[i].text, label.supportEncoding, base, stack);
        if (runs.empty()) continue;
        // The line as the font prints it, aligned as the layout aligns it.
        float width = 0;
        for (const Run& r : runs) width += static_cast<float>(glyphs.Get(r.cp, pixels).advance) * unit + gap;
        // The loop adds a gap after the last character too; it is taken off so that centred and
        // right-aligned lines are not shifted.
        width -= gap;
        float pen = corners[0].x;
        if (label.alignment == UILabelAlignment::Center) pen = (corners[0].x + corners[2].x - width) / 2;
        if (label.alignment == UILabelAlignment::Right) pen = corners[2].x - width;
        // Centres the glyph box on the font size: with size 20 and a box of 24, the top moves up
        // by 2.
        float top = label.LineY(i) - (static_cast<float>(size) - boxH) / 2;
        if (upright) {
            // Whole pixels: glyphs are drawn one texel per pixel.
            pen = (std::round(d.m.a * pen + d.m.tx) - d.m.tx) / d.m.a;
            top = (std::round(d.m.d * top + d.m.ty) - d.m.ty) / d.m.d;
        }
        for (const Run& r : runs) {
            const Glyph& g = glyphs.Get(r.cp, pixels);
            if (g.page) {
                uint8_t col[4];
                ColorBytes(r.color, col);
                const float pw = static_cast<float>(g.page->width()), ph = static_cast<float>(g.page->height());
                // Asked for per glyph, because characters of one line can lie on different pages.
                DrawItem& item = d.list.Item(d.key, g.page, BlendMode::Alpha, d.clip);
                DrawList::Quad(item, d.m, pen, top - g.h * unit, pen + g.w * unit, top, g.x / pw, g.y / ph, (g.x + g.w) / pw,
                               (g.y + g.h) / ph, col);
            }
            // Runs for glyphs without a page as well, so they draw nothing but still take up their
            // width.
            pen += static_cast<float>(g.advance) * unit + gap;
        }
    }
}

void EmitWidget(DrawList& list, UIWidget& w, const SortKey& key, const ClipRect& clip) {
    const float alpha = w.finalAlpha();
    if (alpha <= 0.002f) return;
    // The final alpha replaces the widget's own alpha.
    const Color color{w.color.r, w.color.g, w.color.b, alpha};
    WidgetDraw d{list, key, clip, list.view().After(Affine::OfTransform(*w.transform())), {}};
    ColorBytes(color, d.color);
    if (auto* s = dynamic_cast<UISprite*>(&w)) return EmitSprite(d, *s);
    if (auto* t = dynamic_cast<UITexture*>(&w)) return EmitTexture(d, *t);
    // Labels get the unrounded colour because each run multiplies it by its tag before conversion
    // to bytes. A widget of none of these three kinds draws nothing.
    if (auto* l = dynamic_cast<UILabel*>(&w)) return EmitLabel(d, *l, color);
}

}  // namespace

void CollectWidgets(DrawList& list, int cullingMask) {
    const std::vector<UIPanel*> panels = UIPanel::list();
    if (panels.empty()) return;
    std::map<const UIPanel*, std::vector<UIWidget*>> byPanel;
    for (UIWidget* w : UIWidget::ActiveWidgets())
        if (UIPanel* p = w->panel()) byPanel[p].push_back(w);
    // Walks the panel list rather than the map, whose order follows pointer values.
    for (UIPanel* p : panels) {
        if (!Sees(cullingMask, p->gameObject()->layer())) continue;
        auto it = byPanel.find(p);
        if (it == byPanel.end()) continue;
        std::vector<UIWidget*>& widgets = it->second;
        // A stable sort keeps widgets of equal depth in the order they were listed, so the draw
        // call walk below does not vary between them.
        std::stable_sort(widgets.begin(), widgets.end(), [](const UIWidget* a, const UIWidget* b) { return a->depth < b->depth; });
        const ClipRect clip = PanelClip(list, *p);
        if (clip.on && (clip.w <= 0 || clip.h <= 0)) continue;
        // Widgets walk the panel's draw calls as the toolkit batched them: a new call where the
        // material changes.
        const std::vector<UIDrawCall>& calls = p->drawCalls();
        size_t call = 0;
        std::string current;
        for (UIWidget* w : widgets) {
            std::string material = w->materialKey();
            // A widget without a material neither uses a draw call nor ends the current run.
            if (material.empty()) continue;
            // Materials A, A, B, A walk calls 0, 0, 1, 2: a return to A counts as a new call. This
            // relies on the depth order set above.
            if (!current.empty() && material != current) ++call;
            current = std::move(material);
            // If the walk runs past the panel's draw calls, the first render queue stands in.
            const int queue = call < calls.size() ? calls[call].renderQueue : UIPanel::kFirstRenderQueue;
            EmitWidget(list, *w, {QueueGroup(queue), 0, p->sortingOrder, queue}, clip);
        }
    }
}

}  // namespace quendra
