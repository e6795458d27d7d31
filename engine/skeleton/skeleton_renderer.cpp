// Skeleton meshes.
#include "engine/skeleton/skeleton_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data_asset.h"

namespace quendra {
namespace {

// Turns a skeleton's current pose into a mesh of textured quads. Initialize builds the skeleton
// from the asset's shared data, LateUpdate asks the process-wide gate, and RefreshMesh then
// rewrites the object's mesh from the slots. The gate lives in a function-local static, so it is
// constructed on first use, whichever file asks first.
SkeletonRenderer::UpdateGate& Gate() {
    static SkeletonRenderer::UpdateGate gate;
    return gate;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

SkeletonRenderer::SkeletonRenderer() = default;
SkeletonRenderer::~SkeletonRenderer() = default;

void SkeletonRenderer::SetUpdateGate(UpdateGate gate) { Gate() = std::move(gate); }

MeshRenderer* SkeletonRenderer::meshRenderer() const {
    return gameObject() ? gameObject()->GetComponent<MeshRenderer>() : nullptr;
}

bool SkeletonRenderer::Initialize(bool overwrite) {
    if (skeleton_ && !overwrite) return true;
    // The old skeleton goes before the asset is checked, so a failed overwrite leaves none and
    // valid() turns false.
    skeleton_.reset();
    if (!skeletonDataAsset) return false;
    auto data = skeletonDataAsset->GetSkeletonData();
    if (!data) {
        Log::Warning("skeleton data " + skeletonDataAsset->name + " is unloaded; " + name() + " shows nothing");
        return false;
    }
    skeleton_ = std::make_unique<Skeleton>(std::move(data));
    return true;
}

void SkeletonRenderer::Awake() {
    if (gameObject() && !meshRenderer()) gameObject()->AddComponent<MeshRenderer>();
    Initialize(false);
}

void SkeletonRenderer::LateUpdate() {
    if (!skeleton_) return;
    if (const auto& gate = Gate(); gate && !gate(*this)) return;
    RefreshMesh();
}

void SkeletonRenderer::RefreshMesh() {
    MeshRenderer* mr = meshRenderer();
    if (!skeleton_ || !mr) return;
    Mesh& mesh = mr->editableMesh();
    mesh.Clear();
    for (const quendra::Slot& slot : skeleton_->slots()) {  // qualified: Object::Slot() hides the type here
        const RegionAttachment* r = slot.attachment();
        if (!r) continue;
        // Taken before the corners are added, so the six indices below point at this quad: the
        // third region starts at 8.
        int base = static_cast<int>(mesh.vertices.size());
        auto corners = Skeleton::RegionCorners(slot);
        for (const auto& c : corners) mesh.vertices.push_back({c.x, c.y, 0});
        // Attachments count v from the page's top, as atlas pages are drawn; mesh coordinates count
        // it from the bottom.
        const Vector4& uv = r->uv;
        // Corners must run bottom-left, bottom-right, top-right, top-left to match this order.
        mesh.uv.insert(mesh.uv.end(), {{uv.x, 1 - uv.w}, {uv.z, 1 - uv.w}, {uv.z, 1 - uv.y}, {uv.x, 1 - uv.y}});
        Color c = Mul(Mul(skeleton_->color, slot.color), r->color);
        mesh.colors.insert(mesh.colors.end(), 4, c);
        // Only the last sub-mesh is extended, which keeps the draw order: pages 0, 0, 1, 0 give
        // three sub-meshes, not two.
        if (mesh.submeshes.empty() || mesh.submeshes.back().material != r->page) mesh.submeshes.push_back({r->page, {}});
        auto& tris = mesh.submeshes.back().triangles;
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    ++refreshes_;
    if (needControllerRenderQueue)
        for (const auto& m : mr->sharedMaterials())
            if (m) m->SetRenderQueue(renderQueue);
}

}  // namespace quendra
