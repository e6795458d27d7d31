// Render textures and their pool of temporaries.
#include "engine/render/render_texture.h"

#include <algorithm>

namespace quendra {
namespace {
// Lends render textures from one process-wide pool, so that short-lived targets of a repeated size
// are reused. GetTemporary moves a texture from `free`, or a new one, to `lent`; ReleaseTemporary
// moves it back. `lent` holds bare addresses that own nothing and serve to recognise what was
// lent, so the borrower's pointer keeps the texture alive. `sizes` records every request until
// ResetTemporaries.
struct Pool {
    std::vector<std::shared_ptr<RenderTexture>> free;
    std::vector<const RenderTexture*> lent;
    std::vector<std::pair<int, int>> sizes;
};
Pool& ThePool() {
    static Pool pool;
    return pool;
}
constexpr size_t kKeptFree = 16;
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth_, TextureFormat format_)
    : Texture2D("RenderTexture", width, height), depth(depth_) {
    format = format_;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth, TextureFormat format) {
    Pool& p = ThePool();
    width = std::max(1, width);
    height = std::max(1, height);
    p.sizes.emplace_back(width, height);
    std::shared_ptr<RenderTexture> t;
    for (auto it = p.free.begin(); it != p.free.end(); ++it)
        if ((*it)->width() == width && (*it)->height() == height) {
            t = *it;
            p.free.erase(it);
            std::fill(t->EditPixels().begin(), t->EditPixels().end(), uint8_t{0});
            break;
        }
    if (!t) t = std::make_shared<RenderTexture>(width, height, depth, format);
    t->depth = depth;
    t->format = format;
    t->filterMode = FilterMode::Bilinear;
    p.lent.push_back(t.get());
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    Pool& p = ThePool();
    auto it = std::find(p.lent.begin(), p.lent.end(), texture.get());
    if (!texture || it == p.lent.end()) return;  // not lent, or given back twice
    p.lent.erase(it);
    p.free.push_back(texture);
    // A seventeenth free texture pushes out the one returned longest ago.
    if (p.free.size() > kKeptFree) p.free.erase(p.free.begin());
}

int RenderTexture::temporaryCount() { return static_cast<int>(ThePool().lent.size()); }
const std::vector<std::pair<int, int>>& RenderTexture::temporarySizes() { return ThePool().sizes; }
void RenderTexture::ResetTemporaries() { ThePool() = {}; }

}  // namespace quendra
