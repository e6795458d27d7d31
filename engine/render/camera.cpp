// Camera list and temporary images.
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/render/texture2d.h"

namespace quendra {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
void Unlist(Camera* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

struct Pool {
    std::vector<std::shared_ptr<RgbaImage>> free;
    int live = 0;
    std::vector<std::pair<int, int>> requested;
};
Pool& ThePool() {
    static Pool pool;
    return pool;
}
}  // namespace

Camera::~Camera() { Unlist(this); }

void Camera::OnEnable() {
    Unlist(this);
    Registry().push_back(this);
}

void Camera::OnDisable() { Unlist(this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->pendingDestroy()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

std::shared_ptr<RgbaImage> TemporaryImages::Get(int width, int height) {
    Pool& p = ThePool();
    width = std::max(1, width);
    height = std::max(1, height);
    p.requested.emplace_back(width, height);
    ++p.live;
    for (auto it = p.free.begin(); it != p.free.end(); ++it)
        if ((*it)->width == width && (*it)->height == height) {
            auto image = *it;
            p.free.erase(it);
            std::fill(image->rgba.begin(), image->rgba.end(), uint8_t{0});
            return image;
        }
    auto image = std::make_shared<RgbaImage>();
    image->width = width;
    image->height = height;
    image->rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

void TemporaryImages::Release(const std::shared_ptr<RgbaImage>& image) {
    if (!image) return;
    Pool& p = ThePool();
    if (std::find(p.free.begin(), p.free.end(), image) != p.free.end()) return;  // released twice
    --p.live;
    p.free.push_back(image);
    if (p.free.size() > 16) p.free.erase(p.free.begin());
}

int TemporaryImages::live() { return ThePool().live; }
const std::vector<std::pair<int, int>>& TemporaryImages::requested() { return ThePool().requested; }
void TemporaryImages::Reset() { ThePool() = {}; }

}  // namespace quendra
