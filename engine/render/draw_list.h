// What the frame renderer's collectors share: a 2D affine map into picture pixels and the list of
// keyed draw items they append to. Internal to engine/render.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace quendra {

class FrameRenderer;
class Transform;

// x' = a·x + b·y + tx, y' = c·x + d·y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    void Apply(float x, float y, float& ox, float& oy) const {
        ox = a * x + b * y + tx;
        oy = c * x + d * y + ty;
    }
    // This map after `inner` (inner first).
    Affine After(const Affine& inner) const {
        return {a * inner.a + b * inner.c, a * inner.b + b * inner.d, c * inner.a + d * inner.c,
                c * inner.b + d * inner.d, a * inner.tx + b * inner.ty + tx, c * inner.tx + d * inner.ty + ty};
    }
    // Pixels per unit along the local y axis.
    float ScaleY() const;
    // The object's local space (x, y) in world space.
    static Affine OfTransform(const Transform& t);
};

struct SortKey {
    int group = 1;  // 0: queues up to 2500, drawn first
    int layer = 0;  // sorting layer id (its drawing order)
    int order = 0;  // sorting order
    int queue = 3000;
    bool operator==(const SortKey&) const = default;
};

struct KeyedItem {
    SortKey key;
    int seq = 0;
    DrawItem item;
};

class DrawList {
public:
    DrawList(FrameRenderer& renderer, const Affine& view, int width, int height)
        : renderer_(renderer), view_(view), width_(width), height_(height) {}

    FrameRenderer& renderer() { return renderer_; }
    const Affine& view() const { return view_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The item new geometry goes to: the last one when its key and state match, else a new one.
    DrawItem& Item(const SortKey& key, const std::shared_ptr<Texture2D>& texture, BlendMode blend, const ClipRect& clip);
    // A quad through `m`: corners (x0, y0)–(x1, y1) in local space with texture coordinates
    // (u0, v0)–(u1, v1), v from the texture's top; `v0` belongs to y1 (the top edge).
    static void Quad(DrawItem& item, const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0,
                     float u1, float v1, const uint8_t rgba[4]);

    // Sorted by key, then collection order; neighbours with the same state merged.
    std::vector<DrawItem> Finish();

private:
    FrameRenderer& renderer_;
    Affine view_;
    int width_, height_;
    std::vector<KeyedItem> items_;
};

// RGBA bytes of a colour.
void ColorBytes(Color c, uint8_t out[4]);
// The sort group of a render queue.
inline int QueueGroup(int queue) { return queue <= 2500 ? 0 : 1; }

// The collectors, one per kind of thing drawn.
void CollectWidgets(DrawList& list, int cullingMask);
void CollectRenderers(DrawList& list, int cullingMask);

}  // namespace quendra
