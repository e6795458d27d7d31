// Building objects from templates and serialising live ones.
#include "engine/core/object_template.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/builtin_resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/json_access.h"
#include "engine/core/json_math.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace quendra {
namespace {

// Field values wait here until the whole tree exists. `fields` is borrowed: it points into the
// caller's JSON or into BuildState::keep, and both outlive the SetFields pass.
struct PendingFields {
    GameObject* scope;  // root of the (nested) template the fields were written against
    Component* component;
    const ComponentRegistry::Type* type;
    const nlohmann::json* fields;
    std::string at;  // key path of the fields, for error texts
};

// A template that cannot be built; caught by Instantiate, which logs it and returns null.
struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct BuildState {
    std::string where;
    std::vector<PendingFields> pending;
    // A deque because push_back leaves existing elements in place: Build still holds references to
    // earlier entries while nested references add more.
    std::deque<nlohmann::json> keep;  // expanded template references the pending fields point into
    // Each object is paired with the flag its template asked for. Instantiate restores the flags
    // from here, or finds the root to destroy after a failure.
    std::vector<std::pair<GameObject*, bool>> active;  // tree order, root first
};

// Turns the error a JsonFields has recorded into a throw, so a chain of reads needs one test at
// its end.
void Check(const JsonFields& f) {
    if (!f.ok()) throw TemplateError(f.error());
}

// Loads the named template and lays the node's other members over it. The merge is shallow: base
// {"name": "A", "layer": 5} under a node with "name": "B" gives name B and layer 5, but a
// "children" member in the node replaces the whole base array.
nlohmann::json ExpandTemplateRef(const nlohmann::json& node, const std::string& at, const BuildState& st) {
    JsonFields f(st.where, at);
    std::string path;
    f.Require(node, "template", path);
    Check(f);
    auto text = BuiltinResources::Load(path);
    if (!text) throw TemplateError(st.where + ": template not found: " + path);
    // With exceptions off, text that does not parse yields a discarded value, which fails the
    // is_object test just as an array would.
    nlohmann::json base = nlohmann::json::parse(*text, nullptr, false);
    if (!base.is_object()) throw TemplateError(st.where + ": template " + path + " is not a JSON object");
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.key() != "template") base[it.key()] = it.value();
    return base;
}

// `at` is the node's key path ("children[1]."), used in error texts only.
GameObject* Build(const nlohmann::json& node, Transform* parent, GameObject* scope, const std::string& at,
                  BuildState& st, int depth) {
    // Depth grows with each child level and each template reference, so a template that refers to
    // itself ends here instead of recursing without limit. Depth 32 still builds, 33 throws.
    if (depth > 32) throw TemplateError(st.where + ": templates nest too deep");
    {
        // The path loses its trailing dot for this check: "children[1]." is reported as
        // "children[1]".
        JsonFields f(st.where);
        (void)f.IsObject(node, at.empty() ? "root" : at.substr(0, at.size() - 1));
        Check(f);
    }
    if (node.contains("template")) {
        st.keep.push_back(ExpandTemplateRef(node, at, st));
        // The null scope makes the expanded template's root its own scope, so its fields resolve
        // inside that template and not against the tree around it.
        return Build(st.keep.back(), parent, nullptr, at, st, depth + 1);
    }
    std::string name = "GameObject", tag = "Untagged";
    int layer = 0;
    bool active = true;
    // Left empty when the member is absent, so the matching transform setter is not called at all.
    std::optional<Vector3> position, rotation, scale;
    const nlohmann::json* components = nullptr;
    const nlohmann::json* children = nullptr;
    // Every member is checked before the object exists.
    {
        JsonFields f(st.where, at);
        f.Get(node, "name", name).Get(node, "tag", tag).Get(node, "layer", layer).Get(node, "active", active);
        for (auto [k, out] : {std::pair{"position", &position}, {"rotation", &rotation}, {"scale", &scale}}) {
            Vector3 v;
            if (node.contains(k) && f.Get(node, k, v).ok()) *out = v;
        }
        components = f.Array(node, "components");
        children = f.Array(node, "children");
        Check(f);
    }
    GameObject* go = World::Get().CreateGameObject(name);
    if (parent) go->transform()->SetParent(parent, false);
    // Only the root of a template arrives without a scope; its inline children are handed this
    // one.
    if (!scope) scope = go;
    go->SetTag(tag);
    go->SetLayer(layer);
    Transform* t = go->transform();
    if (position) t->SetLocalPosition(*position);
    if (rotation) t->SetLocalEulerAngles(*rotation);
    if (scale) t->SetLocalScale(*scale);
    // Inactive until the whole tree is built, so nothing wakes half-made.
    go->SetActiveFlagOnly(false);
    // Recorded before components and children are built, so a throw from either still leaves the
    // root at the front of the list for Instantiate to destroy.
    st.active.push_back({go, active});
    if (components) {
        size_t i = 0;
        for (const auto& c : *components) {
            const std::string ck = at + "components[" + std::to_string(i++) + "]";
            JsonFields f(st.where, ck + ".");
            std::string typeName;
            bool enabled = true;
            const nlohmann::json* fields = nullptr;
            if (JsonFields(st.where).IsObject(c, ck)) {
                f.Require(c, "type", typeName).Get(c, "enabled", enabled);
                fields = f.Object(c, "fields");
            } else {
                f.Fail("", "must be an object");
            }
            Check(f);
            const auto* type = ComponentRegistry::Find(typeName);
            // A registered type that has no create function is refused like an unknown name.
            if (!type || !type->create) throw TemplateError(st.where + ": unknown component type " + typeName);
            Component* comp = go->AttachDeferred(type->create());
            if (c.contains("enabled")) comp->SetEnabledFlagOnly(enabled);
            // Queued rather than read now, because a field may refer to an object that comes later
            // in the tree.
            if (fields) st.pending.push_back({scope, comp, type, fields, ck + ".fields."});
        }
    }
    if (children) {
        size_t i = 0;
        // Paths grow by level: the first child of "children[1]." gets "children[1].children[0].".
        for (const auto& child : *children)
            Build(child, t, scope, at + "children[" + std::to_string(i++) + "].", st, depth + 1);
    }
    return go;
}

void SetFields(const PendingFields& p, const std::string& where) {
    // Built per component, since components from a nested template have a different scope from
    // those around it.
    TemplateRefs refs(p.scope);
    auto fields = ComponentRegistry::AllFields(*p.type);
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const ComponentRegistry::Field* field = nullptr;
        for (const auto* f : fields)
            if (!field && f->name == it.key()) field = f;
        // An unknown key only warns and the remaining fields still load, whereas a value of the
        // wrong type fails the whole template.
        if (!field) {
            Log::Warning("template field " + p.type->name + "." + it.key() + " is unknown");
            continue;
        }
        try {
            field->read(*p.component, it.value(), refs);
        } catch (const nlohmann::json::exception& e) {
            // The field readers use the library's typed access; name the key it failed on.
            throw TemplateError(where + ": \"" + p.at + it.key() + "\" has the wrong type for " + p.type->name +
                                "." + it.key() + " (" + e.what() + ")");
        }
    }
}

}  // namespace

GameObject* ObjectTemplate::Instantiate(const nlohmann::json& tmpl, Transform* parent, std::string_view source) {
    BuildState st{source.empty() ? std::string("template") : std::string(source), {}, {}, {}};
    GameObject* root = nullptr;
    try {
        // Built without the parent, which is attached only after all fields are set, so a failed
        // template never becomes part of the caller's hierarchy.
        root = Build(tmpl, nullptr, nullptr, "", st, 0);
        for (const auto& p : st.pending) SetFields(p, st.where);
    } catch (const std::exception& e) {
        // Reached for any std::exception, not just TemplateError, so whatever of that kind a
        // component's creation or a field reader throws also ends in the cleanup below.
        Log::Error(std::string("bad object template: ") + e.what());
        // The first object made is the root, also when building stopped half-way.
        if (!st.active.empty()) World::Get().DestroyImmediate(st.active.front().first);
        return nullptr;
    }
    if (parent) root->transform()->SetParent(parent, false);
    // Children's own flags first (they are not yet under an active root), then the root wakes all.
    auto& flags = st.active;
    // Runs from the last entry down to index 1 and leaves out the root: three entries give indices
    // 2 and 1, a lone root gives none.
    for (size_t i = flags.size(); i-- > 1;) flags[i].first->SetActiveFlagOnly(flags[i].second);
    // Waking the tree can run component code that destroys the root; the handle then reads null
    // where the raw pointer would dangle.
    Ref<GameObject> ref(root);
    if (flags[0].second) root->SetActive(true);
    return ref.Get();
}

GameObject* ObjectTemplate::InstantiateText(std::string_view text, std::string_view source, Transform* parent) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Log::Error("template is not valid JSON: " + std::string(source));
        return nullptr;
    }
    return Instantiate(json, parent, source);
}

GameObject* ObjectTemplate::InstantiateResource(std::string_view resourcePath, Transform* parent) {
    auto text = BuiltinResources::Load(resourcePath);
    if (!text) {
        Log::Error("template not found: " + std::string(resourcePath));
        return nullptr;
    }
    return InstantiateText(*text, resourcePath, parent);
}

namespace {
// Writes the member names that Build reads, so the result can go straight back into Instantiate.
nlohmann::json SerializeNode(const GameObject* go, const TemplateRefs& refs) {
    nlohmann::json node;
    node["name"] = go->name();
    node["active"] = go->activeSelf();
    node["tag"] = go->tag();
    node["layer"] = go->layer();
    const Transform* t = go->transform();
    node["position"] = t->localPosition();
    node["rotation"] = t->localEulerAngles();
    node["scale"] = t->localScale();
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : go->components()) {
        // The transform is skipped because position, rotation and scale above already carry it;
        // components awaiting destruction are not copied either.
        if (c.get() == t || c->pendingDestroy()) continue;
        const auto* type = ComponentRegistry::Find(c->TypeName());
        // The same test as in Build: writing such a component would make the whole copy fail
        // there, so it is dropped with a warning.
        if (!type || !type->create) {
            Log::Warning("component " + std::string(c->TypeName()) + " of " + go->name() + " cannot be copied");
            continue;
        }
        nlohmann::json jc{{"type", type->name}, {"enabled", c->enabled()}};
        nlohmann::json fields = nlohmann::json::object();
        for (const auto* f : ComponentRegistry::AllFields(*type)) fields[f->name] = f->write(*c, refs);
        jc["fields"] = fields;
        comps.push_back(jc);
    }
    node["components"] = comps;
    nlohmann::json kids = nlohmann::json::array();
    for (const Transform* child : t->children())
        if (!child->gameObject()->pendingDestroy()) kids.push_back(SerializeNode(child->gameObject(), refs));
    node["children"] = kids;
    return node;
}
}  // namespace

nlohmann::json ObjectTemplate::Serialize(const GameObject* root) {
    // References are written relative to this root. Build uses the same scope for every node on
    // the way back, as the output has no "template" members. The const_cast only satisfies the
    // constructor's parameter type; SerializeNode takes the object as const.
    TemplateRefs refs(const_cast<GameObject*>(root));
    return SerializeNode(root, refs);
}

GameObject* ObjectTemplate::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    nlohmann::json j = Serialize(original);
    // "Lamp" becomes "Lamp(Clone)", and a copy of that copy "Lamp(Clone)(Clone)". Children keep
    // their names.
    j["name"] = original->name() + "(Clone)";
    // Overrides the live flag for the root only; children keep the activeSelf that was serialised.
    if (auto active = original->templateActive()) j["active"] = *active;
    return Instantiate(j, parent);
}

}  // namespace quendra
