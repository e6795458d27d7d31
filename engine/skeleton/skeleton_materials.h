// The content's naming rules for a skeleton bundle N's materials and textures:
// - first page: material "N_Material", then (overriding it) "N_N", each given texture "N";
// - further pages: "N_N2", "N_N3", ... up to "N_N9", stopping at the first missing one, each given
//   texture "N2", "N3", ...; when any exist they become the renderer's material list.
// Every material found gets the shader "Spine/Skeleton".
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace quendra {

class Material;
class Renderer;

struct SkeletonMaterials {
    std::shared_ptr<Material> first;                // the single material, when one exists
    std::vector<std::shared_ptr<Material>> pages;  // N_N2, N_N3, ... in order
};

using AssetFinder = std::function<std::shared_ptr<Asset>(std::string_view name, AssetType type)>;

// Finds the materials of bundle `n` through `find` and sets their texture and shader.
SkeletonMaterials FindSkeletonMaterials(std::string_view n, const AssetFinder& find);
// The renderer gets `first` as its material, then the page list when there is one.
void ApplySkeletonMaterials(Renderer& renderer, const SkeletonMaterials& materials);

}  // namespace quendra
