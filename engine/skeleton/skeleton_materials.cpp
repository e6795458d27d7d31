// Skeleton material naming rules.
#include "engine/skeleton/skeleton_materials.h"

#include <string>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture2d.h"

namespace quendra {
namespace {

// Finds a bundle's materials by name and gives each one its texture and shader. The setters act on
// the found material itself, so anyone else holding it sees the change too.
std::shared_ptr<Material> Prepared(const AssetFinder& find, const std::string& material, const std::string& texture) {
    auto m = AssetCast<Material>(find(material, AssetType::Material));
    if (!m) return nullptr;
    m->SetMainTexture(AssetCast<Texture2D>(find(texture, AssetType::Texture)));
    m->SetShader(Shader::FindOrPlaceholder("Spine/Skeleton"));
    return m;
}

}  // namespace

SkeletonMaterials FindSkeletonMaterials(std::string_view n, const AssetFinder& find) {
    SkeletonMaterials out;
    // Calling an empty std::function throws, so a missing finder gives an empty result instead.
    if (!find) return out;
    const std::string base(n);
    if (auto m = Prepared(find, base + "_Material", base)) out.first = m;
    if (auto m = Prepared(find, base + "_" + base, base)) out.first = m;
    // For bundle "hero" this tries hero_hero2 with texture hero2, then hero_hero3 with hero3. If
    // hero_hero4 is missing, hero_hero5 is never looked for.
    for (int k = 2; k <= 9; ++k) {
        auto m = Prepared(find, base + "_" + base + std::to_string(k), base + std::to_string(k));
        if (!m) break;
        out.pages.push_back(std::move(m));
    }
    return out;
}

void ApplySkeletonMaterials(Renderer& renderer, const SkeletonMaterials& materials) {
    if (materials.first) renderer.SetSharedMaterial(materials.first);
    if (!materials.pages.empty()) renderer.SetSharedMaterials(materials.pages);
}

}  // namespace quendra
