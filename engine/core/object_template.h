// Object templates: JSON trees of objects with components and field values, and Instantiate.
//
// {"name": "Panel", "active": true, "tag": "Untagged", "layer": 5,
//  "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],
//  "components": [{"type": "UILabel", "fields": {"text": "hi", "target": "Child/Path"}}],
//  "children": [ ... ]}
// A child may instead be {"template": "Built/In/Path", ...overrides of name/position/active}.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace quendra {

class GameObject;
class Transform;

class ObjectTemplate {
public:
    // Builds the tree, sets every field, then wakes the components (Awake sees its fields).
    // Null with one error log line naming `source` and the key when the template is malformed;
    // nothing of it is left in the world then.
    static GameObject* Instantiate(const nlohmann::json& tmpl, Transform* parent = nullptr,
                                   std::string_view source = {});
    // From JSON text; what does not parse is the same one error line naming `source`.
    static GameObject* InstantiateText(std::string_view text, std::string_view source, Transform* parent = nullptr);
    // From a built-in resource path.
    static GameObject* InstantiateResource(std::string_view resourcePath, Transform* parent = nullptr);
    // Deep copy of a live object through its serialised form; a template asset's object is copied
    // active or not as its template says.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

    static nlohmann::json Serialize(const GameObject* root);
};

}  // namespace quendra
