// Building objects from templates and serialising live ones.
#include "engine/core/object_template.h"

#include <deque>
#include <functional>
#include <vector>

#include "engine/core/builtin_resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace quendra {
namespace {

struct PendingFields {
    GameObject* scope;  // root of the (nested) template the fields were written against
    Component* component;
    const ComponentRegistry::Type* type;
    const nlohmann::json* fields;
};

nlohmann::json ExpandTemplateRef(const nlohmann::json& node, int depth);

GameObject* Build(const nlohmann::json& node, Transform* parent, GameObject* scope,
                  std::vector<PendingFields>& pending, std::deque<nlohmann::json>& keep, int depth) {
    if (depth > 32) throw std::runtime_error("templates nest too deep");
    if (node.contains("template")) {
        keep.push_back(ExpandTemplateRef(node, depth));
        return Build(keep.back(), parent, nullptr, pending, keep, depth + 1);
    }
    GameObject* go = World::Get().CreateGameObject(node.value("name", std::string("GameObject")));
    if (parent) go->transform()->SetParent(parent, false);
    if (!scope) scope = go;
    go->SetTag(node.value("tag", std::string("Untagged")));
    go->SetLayer(node.value("layer", 0));
    Transform* t = go->transform();
    if (node.contains("position")) t->SetLocalPosition(node["position"].get<Vector3>());
    if (node.contains("rotation")) t->SetLocalEulerAngles(node["rotation"].get<Vector3>());
    if (node.contains("scale")) t->SetLocalScale(node["scale"].get<Vector3>());
    // Inactive until the whole tree is built, so nothing wakes half-made.
    go->SetActiveFlagOnly(false);
    if (node.contains("components")) {
        for (const auto& c : node["components"]) {
            std::string typeName = c.at("type").get<std::string>();
            const auto* type = ComponentRegistry::Find(typeName);
            if (!type || !type->create) throw std::runtime_error("unknown component type " + typeName);
            Component* comp = go->AttachDeferred(type->create());
            if (c.contains("enabled")) comp->SetEnabledFlagOnly(c["enabled"].get<bool>());
            if (c.contains("fields")) pending.push_back({scope, comp, type, &c["fields"]});
        }
    }
    if (node.contains("children"))
        for (const auto& child : node["children"]) Build(child, t, scope, pending, keep, depth + 1);
    return go;
}

nlohmann::json ExpandTemplateRef(const nlohmann::json& node, int depth) {
    std::string path = node["template"].get<std::string>();
    auto text = BuiltinResources::Load(path);
    if (!text) throw std::runtime_error("template not found: " + path);
    nlohmann::json base = nlohmann::json::parse(*text);
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.key() != "template") base[it.key()] = it.value();
    return base;
}

void SetActiveFlags(GameObject* go, const nlohmann::json& node, std::vector<std::pair<GameObject*, bool>>& out) {
    out.push_back({go, node.value("active", true)});
}

void CollectActive(GameObject* go, const nlohmann::json& node, std::vector<std::pair<GameObject*, bool>>& out,
                   std::deque<nlohmann::json>& keep) {
    const nlohmann::json* n = &node;
    if (node.contains("template")) {
        keep.push_back(ExpandTemplateRef(node, 0));
        n = &keep.back();
    }
    SetActiveFlags(go, *n, out);
    if (n->contains("children")) {
        const auto& kids = (*n)["children"];
        auto& children = go->transform()->children();
        for (size_t i = 0; i < kids.size() && i < children.size(); ++i)
            CollectActive(children[i]->gameObject(), kids[i], out, keep);
    }
}

}  // namespace

GameObject* ObjectTemplate::Instantiate(const nlohmann::json& tmpl, Transform* parent) {
    std::vector<PendingFields> pending;
    std::deque<nlohmann::json> keep;
    GameObject* root = nullptr;
    try {
        root = Build(tmpl, nullptr, nullptr, pending, keep, 0);
        for (auto& p : pending) {
            TemplateRefs refs(p.scope);
            auto fields = ComponentRegistry::AllFields(*p.type);
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                bool found = false;
                for (const auto* f : fields)
                    if (f->name == it.key()) {
                        f->read(*p.component, it.value(), refs);
                        found = true;
                        break;
                    }
                if (!found) Log::Warning("template field " + p.type->name + "." + it.key() + " is unknown");
            }
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("bad object template: ") + e.what());
        if (root) World::Get().DestroyImmediate(root);
        return nullptr;
    }
    std::vector<std::pair<GameObject*, bool>> flags;
    std::deque<nlohmann::json> keep2;
    CollectActive(root, tmpl, flags, keep2);
    if (parent) root->transform()->SetParent(parent, false);
    // Children's own flags first (they are not yet under an active root), then the root wakes all.
    for (size_t i = flags.size(); i-- > 1;) flags[i].first->SetActiveFlagOnly(flags[i].second);
    Ref<GameObject> ref(root);
    if (flags[0].second) root->SetActive(true);
    return ref.Get();
}

GameObject* ObjectTemplate::InstantiateResource(std::string_view resourcePath, Transform* parent) {
    auto text = BuiltinResources::Load(resourcePath);
    if (!text) {
        Log::Error("template not found: " + std::string(resourcePath));
        return nullptr;
    }
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        Log::Error("template is not valid JSON: " + std::string(resourcePath));
        return nullptr;
    }
    return Instantiate(json, parent);
}

namespace {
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
        if (c.get() == t || c->pendingDestroy()) continue;
        const auto* type = ComponentRegistry::Find(c->TypeName());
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
    TemplateRefs refs(const_cast<GameObject*>(root));
    return SerializeNode(root, refs);
}

GameObject* ObjectTemplate::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    nlohmann::json j = Serialize(original);
    j["name"] = original->name() + "(Clone)";
    return Instantiate(j, parent);
}

}  // namespace quendra
