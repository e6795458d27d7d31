// Renderer materials, sorting and bounds.
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/sorting_layer.h"

namespace quendra {
namespace {
// Keeps the list of living renderers and each renderer's material slots, sorting layer and world
// box. The constructor and destructor add to and remove from one list, built on first use, which
// the drawing code walks through all(). materials_ and own_ run in parallel, one flag per slot, so
// whatever resizes one must resize the other.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Renderer*>& Renderer::all() { return Registry(); }

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    materials_ = materials;
    own_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        own_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        own_[0] = false;
    }
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    // The flag makes the copy happen once; the shared material itself stays as it was for other
    // renderers.
    if (!own_[0]) {
        materials_[0] = Material::Instantiate(*materials_[0]);
        own_[0] = true;
    }
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i] && !own_[i]) {
            materials_[i] = Material::Instantiate(*materials_[i]);
            own_[i] = true;
        }
    return materials_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // SetSharedMaterial has just ensured a first slot and cleared its flag, so index 0 exists; a
    // null material stays unowned.
    own_[0] = materials_[0] != nullptr;
}

bool Renderer::HasOwnMaterial(int slot) const {
    return slot >= 0 && slot < static_cast<int>(own_.size()) && own_[slot];
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerId_); }
void Renderer::SetSortingLayerName(std::string name) { sortingLayerId_ = SortingLayer::NameToID(name); }
void Renderer::SetSortingLayerID(int id) {
    if (SortingLayer::IsValid(id)) sortingLayerId_ = id;
}

Bounds Renderer::bounds() const {
    Bounds local = localBounds();
    const Transform* t = transform();
    if (!t) return local;
    Vector3 lo = local.min(), hi = local.max();
    // Starts at a real corner, so that the box grows only around transformed points.
    Bounds out{t->TransformPoint(lo), {}};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 takes hi.x, lo.y, hi.z. All eight are needed
        // because rotation can make any of them the outermost.
        Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        out.Encapsulate(t->TransformPoint(corner));
    }
    return out;
}

}  // namespace quendra
