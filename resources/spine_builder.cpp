// Skeletal characters out of bundles.
#include "resources/spine_builder.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "engine/skeleton/skeleton_materials.h"
#include "resources/auto_resource_data.h"

namespace quendra {

// Turns a loaded skeleton asset into a character object: the data is fetched by name, an animated
// object is made from it, the control is attached, and the renderer then gets its shadow settings
// and materials. The name made here, such as hero_home_SkeletonData from the base hero with the
// home flag set, is in the form BuildSpineCharacter expects as dataName, since that function looks
// the name up exactly as given.
std::string SkeletonDataName(const std::string& base, bool isHomeHero) {
    return base + (isHomeHero ? "_home" : "") + "_SkeletonData";
}

namespace {

// The character control lives with the characters subsystem; it is found by its registered name.
Component* AddSpineCtrl(GameObject& go) {
    const ComponentRegistry::Type* type = ComponentRegistry::Find("SpineCtrl");
    if (!type || !type->create) {
        // The static flag limits the warning to the first miss in the process, however many
        // characters are built without the control.
        static bool warned = false;
        if (!warned) Log::Warning("SpineCtrl is not registered: characters are handed out as their SkeletonAnimation");
        warned = true;
        return nullptr;
    }
    Component* c = go.AttachDeferred(type->create());
    go.Wake(c);
    return c;
}

}  // namespace

Component* BuildSpineCharacter(const AutoResourceData& data, const std::string& n, const std::string& dataName) {
    auto skeleton = data.GetResByName<SkeletonDataAsset>(dataName);
    if (!skeleton) return nullptr;
    SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(skeleton);
    if (!anim) return nullptr;
    GameObject* go = anim->gameObject();
    Component* ctrl = AddSpineCtrl(*go);
    MeshRenderer* renderer = go->GetComponent<MeshRenderer>();
    if (renderer) {
        renderer->SetShadowCastingMode(ShadowCastingMode::Off);
        renderer->SetReceiveShadows(false);
        auto find = [&data](std::string_view name, AssetType type) -> std::shared_ptr<Asset> {
            auto a = data.GetRes(name);
            // An asset that has the right name but another type counts as not found.
            return a && a->type() == type ? a : nullptr;
        };
        ApplySkeletonMaterials(*renderer, FindSkeletonMaterials(n, find));
    }
    // Both candidates sit on the same object, so the caller reaches the whole character either
    // way.
    return ctrl ? ctrl : anim;
}

}  // namespace quendra
