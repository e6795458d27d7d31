// Instantiating template assets.
#include "engine/assets/template_asset.h"

#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"

namespace quendra {

// Builds object trees from a JSON template in two ways: Instantiate makes a new tree on each call,
// while gameObject builds one inactive tree and keeps it in object_ until ReleaseContents destroys
// it. Both set up an AssetScope over lookup_ before ObjectTemplate runs, and both return null once
// the asset is unloaded.
TemplateAsset::TemplateAsset(std::string assetName, nlohmann::json tmpl, AssetScope::Lookup lookup)
    : Asset(std::move(assetName)), tmpl_(std::move(tmpl)), lookup_(std::move(lookup)) {
    // A root without a name of its own takes the asset's, as content names its templates.
    if (tmpl_.is_object() && !tmpl_.contains("name")) tmpl_["name"] = name;
}

GameObject* TemplateAsset::Instantiate(Transform* parent) const {
    if (unloaded() || !tmpl_.is_object()) return nullptr;
    AssetScope scope(lookup_);
    return ObjectTemplate::Instantiate(tmpl_, parent, "template asset " + name);
}

GameObject* TemplateAsset::gameObject() {
    if (GameObject* go = object_.Get()) return go;
    if (unloaded() || !tmpl_.is_object()) return nullptr;
    nlohmann::json inactive = tmpl_;
    inactive["active"] = false;
    AssetScope scope(lookup_);
    GameObject* go = ObjectTemplate::Instantiate(inactive, nullptr, "template asset " + name);
    if (!go) return nullptr;
    auto active = tmpl_.find("active");
    // The built copy had "active" forced to false, so the template's own value is read from tmpl_:
    // missing or not a boolean counts as true.
    go->MarkAsTemplate(active == tmpl_.end() || !active->is_boolean() || active->get<bool>());
    World::Get().DontDestroyOnLoad(go);
    object_ = go;
    return go;
}

void TemplateAsset::ReleaseContents() {
    tmpl_ = nullptr;
    lookup_ = nullptr;
    if (GameObject* go = object_.Get()) World::Get().Destroy(go);
    object_ = nullptr;
}

}  // namespace quendra
