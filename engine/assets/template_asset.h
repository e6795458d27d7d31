// An object template asset (the JSON of engine/core/object_template.h) that remembers where it came
// from, so asset names in its fields resolve through its bundle when it is instantiated.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"
#include "engine/assets/asset_field.h"
#include "engine/core/ref.h"

namespace quendra {

class GameObject;
class Transform;

class TemplateAsset : public Asset {
public:
    static constexpr AssetType kType = AssetType::Template;

    TemplateAsset(std::string assetName, nlohmann::json tmpl, AssetScope::Lookup lookup = {});
    AssetType type() const override { return kType; }

    const nlohmann::json& json() const { return tmpl_; }
    // A new object tree (woken, active as the template says); null when unloaded or malformed (logged).
    GameObject* Instantiate(Transform* parent = nullptr) const;
    // The template itself as a scene object, for reading its components: built on first use,
    // inactive (so none of its hooks run) and kept across scene loads. Destroyed by Unload.
    GameObject* gameObject();

protected:
    void ReleaseContents() override;

private:
    nlohmann::json tmpl_;
    AssetScope::Lookup lookup_;
    Ref<GameObject> object_;
};

}  // namespace quendra
