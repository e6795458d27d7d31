// Renderer: what every drawn component has — sorting layer and order, materials, world bounds.
//
// Materials: `sharedMaterial(s)` are the materials as assigned (often a bundle's, shared with every
// other renderer using them; changing one changes all). `material()` gives this renderer its own copy
// of its first material the first time it is asked and the same copy afterwards (likewise
// `materials()` for all slots); assigning shared materials again drops the copies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class Material;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
    QUENDRA_COMPONENT(Renderer)
public:
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    // Replaces the first slot (adding one when there is none); the others stay.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    int materialCount() const { return static_cast<int>(materials_.size()); }

    // This renderer's own copy of its first material (null when it has none).
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();
    // Assigns `material` to the first slot as this renderer's own: no copy is made of it later.
    void SetMaterial(std::shared_ptr<Material> material);
    bool HasOwnMaterial(int slot = 0) const;

    std::string sortingLayerName() const;
    void SetSortingLayerName(std::string name);
    int sortingLayerID() const { return sortingLayerId_; }
    void SetSortingLayerID(int id);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
    void SetShadowCastingMode(ShadowCastingMode m) { shadowCasting_ = m; }
    bool receiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool on) { receiveShadows_ = on; }

    // The drawn geometry's box in the object's local space.
    virtual Bounds localBounds() const { return {}; }
    // The local box carried through the transform (position, rotation, scale of every parent).
    virtual Bounds bounds() const;

    // Every renderer that exists, oldest first (the frame renderer filters by active and layer).
    static const std::vector<Renderer*>& all();
    ~Renderer() override;

protected:
    Renderer();

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_;  // per slot: the material is this renderer's own copy
    int sortingLayerId_ = 0;
    int sortingOrder_ = 0;
    ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
};

}  // namespace quendra
