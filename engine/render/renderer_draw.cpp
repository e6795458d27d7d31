// Renderers into draw items: meshes (skeletons among them), sprites and particles, each in its
// material's render queue with its sorting layer and order.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/cpu_shader.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"

namespace quendra {
namespace {

// Walks the living renderers, drops those that are inactive, being destroyed or outside the
// camera's layer mask, and appends vertices for the rest to a draw list. Each kind has its own
// emitter, but all of them resolve the material into a Look first, then ask the list for an item
// under a sort key built from that look's queue. Vertex colours are the renderer's own colour
// times the material's tint.
bool Sees(int mask, int layer) { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u); }

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Look {
    std::shared_ptr<Texture2D> texture;
    BlendMode blend = BlendMode::Alpha;
    Color tint = Color::white();
    int queue = 3000;
};

// A missing material or shader falls back to the default CPU shader. The material's main texture
// wins over `fallback`, which is how sprites and particles supply their own picture. Without a
// material the tint stays white and the queue 3000, while the blend mode comes from the shader in
// either case.
Look LookOf(DrawList& list, const Material* m, const std::shared_ptr<Texture2D>& fallback = nullptr) {
    Look look;
    const CpuShader& shader = m && m->shader() ? CpuShaders::Find(m->shader()->name) : CpuShaders::Default();
    std::shared_ptr<Texture2D> t = m ? m->mainTexture() : nullptr;
    if (!t) t = fallback;
    look.texture = list.renderer().Shaded(t, shader, m);
    look.blend = shader.blend;
    if (m) {
        look.tint = m->color();
        look.queue = m->renderQueue();
    }
    return look;
}

SortKey KeyOf(const Renderer& r, int queue) { return {QueueGroup(queue), r.sortingLayerID(), r.sortingOrder(), queue}; }

void EmitMesh(DrawList& list, MeshRenderer& r) {
    const Mesh& mesh = r.mesh();
    if (mesh.empty() || r.materialCount() == 0) return;
    const Affine m = list.view().After(Affine::OfTransform(*r.transform()));
    const auto& materials = r.sharedMaterials();
    for (const SubMesh& sub : mesh.submeshes) {
        // A slot number past the end uses the last material: with two materials, 5 becomes 1 and
        // -1 becomes 0. The early return above guarantees at least one material, without which the
        // clamp range would be invalid.
        const int slot = std::clamp(sub.material, 0, r.materialCount() - 1);
        const Look look = LookOf(list, materials[static_cast<size_t>(slot)].get());
        DrawItem& item = list.Item(KeyOf(r, look.queue), look.texture, look.blend, {});
        // Triangles index the mesh from 0, so they are shifted past whatever the item already
        // holds: with 12 vertices there, index 3 becomes 15. Each submesh adds the mesh's whole
        // vertex list, which keeps that shift the same for all its triangles.
        const int base = static_cast<int>(item.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            DrawVertex v;
            m.Apply(mesh.vertices[i].x, mesh.vertices[i].y, v.x, v.y);
            if (i < mesh.uv.size()) {
                v.u = mesh.uv[i].x;
                v.v = 1 - mesh.uv[i].y;  // mesh coordinates count v from the bottom
            }
            uint8_t c[4];
            // The colour list may be shorter than the vertex list; vertices beyond it count as
            // white and show the plain tint.
            ColorBytes(Mul(i < mesh.colors.size() ? mesh.colors[i] : Color::white(), look.tint), c);
            v.r = c[0];
            v.g = c[1];
            v.b = c[2];
            v.a = c[3];
            item.vertices.push_back(v);
        }
        for (int t : sub.triangles)
            if (t >= 0 && t < static_cast<int>(mesh.vertices.size())) item.indices.push_back(base + t);
        item.indices.resize(item.indices.size() - item.indices.size() % 3);
    }
}

void EmitSprite(DrawList& list, SpriteRenderer& r) {
    if (!r.sprite || !r.sprite->texture()) return;
    const Sprite& s = *r.sprite;
    const Look look = LookOf(list, r.sharedMaterial().get(), s.texture());
    const Texture2D& t = *s.texture();
    // Guards the divisions below; a texture whose contents were released has size 0 and ends here.
    if (t.width() <= 0 || t.height() <= 0) return;
    const Bounds b = r.localBounds();
    const Rect& px = s.rect();
    // Pixel rect to texture fractions: x 64 and width 32 on a texture 128 wide give u from 0.5 to
    // 0.75.
    float u0 = px.x / t.width(), u1 = (px.x + px.width) / t.width();
    float v0 = px.y / t.height(), v1 = (px.y + px.height) / t.height();
    // Mirroring swaps texture coordinates only; the quad's corners come from localBounds either
    // way.
    if (r.flipX) std::swap(u0, u1);
    if (r.flipY) std::swap(v0, v1);
    uint8_t c[4];
    ColorBytes(Mul(r.color, look.tint), c);
    DrawItem& item = list.Item(KeyOf(r, look.queue), look.texture, look.blend, {});
    const Affine m = list.view().After(Affine::OfTransform(*r.transform()));
    DrawList::Quad(item, m, b.min().x, b.min().y, b.max().x, b.max().y, u0, v0, u1, v1, c);
}

// A round soft spot for particles without a texture.
std::shared_ptr<Texture2D> Dot() {
    // Built on the first call and shared by every particle system that needs it.
    static const std::shared_ptr<Texture2D> dot = [] {
        constexpr int n = 32;
        auto t = std::make_shared<Texture2D>("particle", n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Adding 0.5 measures from pixel centres, so x = 0 gives -0.96875 and x = 31 gives
                // 0.96875, symmetric about the middle.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                // Smooths the linear falloff at both ends: 0.5 stays 0.5, but 0.25 drops to about
                // 0.16. Corners lie further than 1 from the centre and stay transparent.
                t->SetPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
            }
        return t;
    }();
    return dot;
}

void EmitParticles(DrawList& list, ParticleSystemRenderer& r) {
    auto* ps = r.gameObject()->GetComponent<ParticleSystem>();
    if (!ps || ps->particles().empty()) return;
    const Look look = LookOf(list, r.sharedMaterial().get(), Dot());
    // One item takes all the system's particles, since they share a look and differ only in
    // colour, place and size.
    DrawItem& item = list.Item(KeyOf(r, look.queue), look.texture, look.blend, {});
    for (const ParticleSystem::Particle& p : ps->particles()) {
        uint8_t c[4];
        ColorBytes(Mul(p.color, look.tint), c);
        const float h = p.size / 2;
        // Particles live in world space: only the view maps them.
        DrawList::Quad(item, list.view(), p.position.x - h, p.position.y - h, p.position.x + h, p.position.y + h, 0, 0, 1,
                       1, c);
    }
}

}  // namespace

void CollectRenderers(DrawList& list, int cullingMask) {
    // This iterates the live registry itself, so nothing called from the loop may create or
    // destroy a renderer. Kinds that match no cast below draw nothing.
    for (Renderer* r : Renderer::all()) {
        if (!r->isActiveAndEnabled() || r->pendingDestroy() || !Sees(cullingMask, r->gameObject()->layer())) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(r)) {
            EmitMesh(list, *mesh);
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            EmitSprite(list, *sprite);
        } else if (auto* particles = dynamic_cast<ParticleSystemRenderer*>(r)) {
            EmitParticles(list, *particles);
        }
    }
}

}  // namespace quendra
