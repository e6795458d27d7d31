// Cameras into passes, passes onto a device.
#include "engine/render/frame_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/cpu_shader.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"

namespace quendra {
namespace {

// Turns cameras into lists of textured triangles and plays them onto a render device. Each view
// gets one affine map to pixels, the collectors append keyed geometry through it, and sorting and
// merging make the final draw items. Screen views and texture views share this path and differ in
// the device and in what happens to the pixels afterwards. Shaded texture copies and offscreen
// devices are kept between frames. An interface view is measured from the nearest UIRoot at or
// above its transform, or else from the active one.
UIRoot* RootOf(const Transform* t) {
    for (; t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<UIRoot>()) return r;
    return UIRoot::active();
}

// World space to picture pixels (y down) for a view.
Affine ViewMap(const CameraView& v, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (v.interface) {
        // The root's space: its origin at the centre, activeHeight units from bottom to top.
        UIRoot* root = RootOf(v.transform);
        const float units = root ? static_cast<float>(std::max(1, root->activeHeight())) : h;
        // Pixels per UI unit: a picture 720 pixels high over an activeHeight of 1440 gives 0.5.
        // The map below negates y because UI space grows upwards and pixel rows grow downwards.
        const float k = h / units;
        const Affine toPixels{k, 0, 0, -k, w * 0.5f, h * 0.5f};
        if (!root) return toPixels;
        const Affine rootSpace = Affine::OfTransform(*root->transform());
        // Inverse of the root's map (world → root local).
        const float det = rootSpace.a * rootSpace.d - rootSpace.b * rootSpace.c;
        // A root scaled to zero has no inverse; dividing by its determinant would fill the map
        // with infinities or NaN.
        if (std::abs(det) < 1e-12f) return toPixels;
        const Affine inv{rootSpace.d / det,
                         -rootSpace.b / det,
                         -rootSpace.c / det,
                         rootSpace.a / det,
                         (rootSpace.b * rootSpace.ty - rootSpace.d * rootSpace.tx) / det,
                         (rootSpace.c * rootSpace.tx - rootSpace.a * rootSpace.ty) / det};
        // The inner map runs first: world to root space, then root space to pixels.
        return toPixels.After(inv);
    }
    // The size is half the view's height. At size 5 and 1000 pixels k is 100; with a width of 1000
    // and the camera at x = 1, tx is 500 - 100 = 400, so world x = 1 lands at pixel 500, the
    // centre. The lower bound avoids dividing by zero.
    const float k = h / (2 * std::max(1e-4f, v.orthographicSize));
    const Vector3 p = v.transform->position();
    return {k, 0, 0, -k, w * 0.5f - p.x * k, h * 0.5f + p.y * k};
}

std::vector<CameraView> Views(bool targets) {
    std::vector<CameraView> views;
    for (Camera* c : Camera::allCameras()) {
        // Splits the cameras in two: those with a target texture for RenderTargets, the rest for
        // the screen.
        if ((c->targetTexture != nullptr) != targets) continue;
        CameraView v;
        v.camera = c;
        v.transform = c->transform();
        v.depth = c->depth;
        v.cullingMask = c->cullingMask;
        v.clear = c->clearFlags;
        v.background = c->backgroundColor;
        v.interface = c->isInterface();
        v.orthographicSize = c->orthographicSize;
        views.push_back(v);
    }
    if (!targets)
        for (UICamera* u : UICamera::list()) {
            // Such an object already has its view from the loop above and would otherwise be drawn
            // twice.
            if (u->gameObject()->GetComponent<Camera>()) continue;
            CameraView v;
            v.ui = u;
            v.transform = u->transform();
            // With no Camera there is no culling mask to read, so the view sees just the layer its
            // own object is on. The clamp keeps the shift within 32 bits.
            v.cullingMask = 1 << std::clamp(u->gameObject()->layer(), 0, 31);
            v.interface = true;
            views.push_back(v);
        }
    std::stable_sort(views.begin(), views.end(), [](const CameraView& a, const CameraView& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        // A view holds either a camera or a bare UICamera, so the id comes from whichever is set.
        const int64_t ia = a.camera ? a.camera->GetInstanceID() : a.ui->GetInstanceID();
        const int64_t ib = b.camera ? b.camera->GetInstanceID() : b.ui->GetInstanceID();
        return ia < ib;
    });
    return views;
}

}  // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

CameraPass FrameRenderer::CollectView(const CameraView& view, int width, int height) {
    CameraPass pass;
    pass.view = view;
    // Effects live on the Camera's object, so a view from a bare UICamera has none.
    if (view.camera)
        for (const auto& c : view.camera->gameObject()->components())
            if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && e->enabled() && !e->pendingDestroy())
                pass.effects.push_back(e);
    DrawList list(*this, ViewMap(view, width, height), width, height);
    CollectWidgets(list, view.cullingMask);
    CollectRenderers(list, view.cullingMask);
    pass.items = list.Finish();
    return pass;
}

std::vector<CameraPass> FrameRenderer::Collect(int width, int height) {
    std::vector<CameraPass> passes;
    for (const CameraView& v : Views(false)) passes.push_back(CollectView(v, width, height));
    return passes;
}

void FrameRenderer::Draw(RenderDevice& device, const CameraPass& pass) {
    if (pass.view.clear == CameraClearFlags::SolidColor) device.Clear(pass.view.background);
    for (const DrawItem& item : pass.items) device.Draw(item);
    // Leaving here spares the costly read back of the picture when there are no effects.
    if (pass.effects.empty()) return;
    // The camera's picture (over what earlier cameras left, unless it cleared) goes through its
    // effects; the last destination replaces the picture.
    auto source = RenderTexture::GetTemporary(device.width(), device.height());
    (void)source->SetImage(device.ReadPixels());
    // Each effect reads what the one before it wrote. The old source is released once it has been
    // read, so no more than two temporaries are held here at a time.
    for (ImageEffect* e : pass.effects) {
        auto destination = RenderTexture::GetTemporary(device.width(), device.height());
        e->OnRenderImage(*source, *destination);
        RenderTexture::ReleaseTemporary(source);
        source = destination;
    }
    device.PutImage(source->image());
    RenderTexture::ReleaseTemporary(source);
}

void FrameRenderer::Submit(RenderDevice& device, const std::vector<CameraPass>& passes) {
    // A first camera that does not clear thus draws over black and not over the previous frame.
    device.Clear(Color::black());
    for (const CameraPass& p : passes) Draw(device, p);
}

void FrameRenderer::Render(RenderDevice& device) { Submit(device, Collect(device.width(), device.height())); }

bool FrameRenderer::HasTargets() {
    for (Camera* c : Camera::allCameras())
        if (c->targetTexture) return true;
    return false;
}

void FrameRenderer::RenderTargets() {
    for (const CameraView& v : Views(true)) {
        RenderTexture& target = *v.camera->targetTexture;
        if (target.width() <= 0 || target.height() <= 0) continue;
        // Targets of the same size share one device, so it may still hold another target's
        // picture. Loading this target's own image before drawing replaces that.
        auto& device = targetDevices_[{target.width(), target.height()}];
        if (!device) device = RenderDevice::Offscreen(target.width(), target.height());
        if (!device) continue;
        // The target keeps what it had unless the camera clears it.
        device->PutImage(target.image());
        Draw(*device, CollectView(v, target.width(), target.height()));
        RgbaImage pixels = device->ReadPixels();
        // RGB24 has no alpha channel, so whatever alpha the drawing left is set to opaque before
        // the image is stored.
        if (target.format == TextureFormat::RGB24)
            for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
        (void)target.SetImage(std::move(pixels));
    }
}

std::shared_ptr<Texture2D> FrameRenderer::Shaded(const std::shared_ptr<Texture2D>& texture, const CpuShader& shader,
                                                 const Material* material) {
    if (!texture || !shader.shade) return texture;
    // Materials with equal property keys share one copy; a shader without a key function has one
    // copy per texture.
    const std::string key = shader.propertyKey ? shader.propertyKey(material) : std::string();
    ShadedCopy& s = shaded_[{texture.get(), shader.name, key}];
    // The map is keyed by the texture's address, which a new texture may reuse after the old one
    // is gone. The weak reference catches that case, and the revision catches changed pixels.
    if (s.copy && s.source.lock() == texture && s.revision == texture->revision()) {
        s.copy->filterMode = texture->filterMode;
        return s.copy;
    }
    // The shade writes in place, so it is given its own copy and the original texture stays as it
    // was.
    RgbaImage pixels = texture->image();
    shader.shade(pixels, material);
    s.copy = std::make_shared<Texture2D>(texture->name + " (" + shader.name + ")", 0, 0);
    (void)s.copy->SetImage(std::move(pixels));
    s.copy->filterMode = texture->filterMode;
    s.source = texture;
    s.revision = texture->revision();
    return s.copy;
}

void FrameRenderer::ForgetUnused() {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    for (auto it = shaded_.begin(); it != shaded_.end();)
        it = it->second.source.expired() ? shaded_.erase(it) : std::next(it);
    for (auto& [_, d] : targetDevices_) d->ReleaseUnusedTextures();
}

// The draw list.

float Affine::ScaleY() const { return std::sqrt(b * b + d * d); }

Affine Affine::OfTransform(const Transform& t) {
    const Vector3 o = t.TransformPoint({0, 0, 0});
    const Vector3 x = t.TransformPoint({1, 0, 0});
    const Vector3 y = t.TransformPoint({0, 1, 0});
    // Subtracting the mapped origin leaves the pure axes, which become the columns of the map. The
    // origin itself is the translation.
    return {x.x - o.x, y.x - o.x, x.y - o.y, y.y - o.y, o.x, o.y};
}

void ColorBytes(Color c, uint8_t out[4]) {
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    out[0] = b(c.r);
    out[1] = b(c.g);
    out[2] = b(c.b);
    out[3] = b(c.a);
}

namespace {
bool SameClip(const ClipRect& a, const ClipRect& b) {
    // When clipping is off on both sides the rectangles do not matter, so leftover values there do
    // not split a batch.
    return a.on == b.on && (!a.on || (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h));
}
bool SameState(const DrawItem& a, const std::shared_ptr<Texture2D>& texture, BlendMode blend, const ClipRect& clip) {
    return a.texture == texture && a.blend == blend && SameClip(a.clip, clip);
}
}  // namespace

DrawItem& DrawList::Item(const SortKey& key, const std::shared_ptr<Texture2D>& texture, BlendMode blend,
                         const ClipRect& clip) {
    // Looks no further back than the last item: joining an older one would move the new geometry
    // beneath what was added in between. The returned reference holds until the next call, which
    // may reallocate the vector.
    if (!items_.empty() && items_.back().key == key && SameState(items_.back().item, texture, blend, clip))
        return items_.back().item;
    KeyedItem k;
    k.key = key;
    k.seq = static_cast<int>(items_.size());
    k.item.texture = texture;
    k.item.blend = blend;
    k.item.clip = clip;
    items_.push_back(std::move(k));
    return items_.back().item;
}

void DrawList::Quad(DrawItem& item, const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0,
                    float u1, float v1, const uint8_t rgba[4]) {
    // Indices count from the item's own first vertex, so a second quad in the same item starts at
    // 4 and adds 4, 5, 6 and 4, 6, 7.
    const int base = static_cast<int>(item.vertices.size());
    auto add = [&](float x, float y, float u, float v) {
        DrawVertex dv;
        m.Apply(x, y, dv.x, dv.y);
        dv.r = rgba[0];
        dv.g = rgba[1];
        dv.b = rgba[2];
        dv.a = rgba[3];
        dv.u = u;
        dv.v = v;
        item.vertices.push_back(dv);
    };
    // Corners go top left, top right, bottom right, bottom left. The index list below relies on
    // this order to split the quad along one diagonal.
    add(x0, y1, u0, v0);
    add(x1, y1, u1, v0);
    add(x1, y0, u1, v1);
    add(x0, y0, u0, v1);
    item.indices.insert(item.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::vector<DrawItem> DrawList::Finish() {
    std::stable_sort(items_.begin(), items_.end(), [](const KeyedItem& a, const KeyedItem& b) {
        const auto ka = std::tie(a.key.group, a.key.layer, a.key.order, a.key.queue);
        const auto kb = std::tie(b.key.group, b.key.layer, b.key.order, b.key.queue);
        if (ka != kb) return ka < kb;
        return a.seq < b.seq;
    });
    std::vector<DrawItem> out;
    for (KeyedItem& k : items_) {
        if (k.item.indices.empty()) continue;
        // Keys are not compared here, because the items are already in drawing order and joining
        // neighbours does not change it.
        if (!out.empty() && SameState(out.back(), k.item.texture, k.item.blend, k.item.clip)) {
            DrawItem& last = out.back();
            const int base = static_cast<int>(last.vertices.size());
            last.vertices.insert(last.vertices.end(), k.item.vertices.begin(), k.item.vertices.end());
            // Indices shift by the vertices already present: after one quad, the appended item's
            // 0, 1, 2 become 4, 5, 6.
            for (int i : k.item.indices) last.indices.push_back(base + i);
            continue;
        }
        out.push_back(std::move(k.item));
    }
    // The items were moved from above, so the list is emptied and not left with hollow entries.
    items_.clear();
    return out;
}

}  // namespace quendra
