// Component type table.
#include "engine/core/component_registry.h"

#include <map>

#include "engine/core/transform.h"

namespace quendra {
namespace {
// Keeps component types in one table by name, answers lookups, type tests and field listings from
// it, and translates object references to and from JSON. A reference is written as null, a dot, a
// child path or a slot and generation pair, and Resolve reads the same four forms back.
std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>>& Types() {
    // Built on first use, so registration during static initialisation finds it ready, and never
    // deleted, so static destructors can still use it.
    static auto* types = new std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>>();
    return *types;
}
}  // namespace

// Each Type has its own allocation, so the pointer handed to the Builder stays valid while the map
// grows. Registering a name again frees the earlier Type, along with the fields that AllFields
// pointed to.
ComponentRegistry::Type* ComponentRegistry::Put(Type t) {
    auto& types = Types();
    auto owned = std::make_unique<Type>(std::move(t));
    Type* raw = owned.get();
    types[raw->name] = std::move(owned);
    return raw;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

bool ComponentRegistry::IsA(const Component* c, std::string_view typeName) {
    const Type* t = Find(typeName);
    return t && t->isA && t->isA(c);
}

// With a base holding field a and a type holding b, the result is a, b. An unregistered base adds
// nothing, and a type naming itself as base does not recurse.
std::vector<const ComponentRegistry::Field*> ComponentRegistry::AllFields(const Type& type) {
    std::vector<const Field*> out;
    if (!type.base.empty() && type.base != type.name)
        if (const Type* b = Find(type.base)) out = AllFields(*b);
    for (const auto& f : type.fields) out.push_back(&f);
    return out;
}

GameObject* TemplateRefs::Resolve(const nlohmann::json& j) const {
    if (j.is_null()) return nullptr;
    if (j.is_string()) {
        const auto& path = j.get_ref<const std::string&>();
        if (path.empty()) return nullptr;
        if (path == ".") return root_;
        Transform* t = root_ ? root_->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    if (j.is_object() && j.contains("slot") && j.contains("generation")) {
        // The cast yields nullptr both for a failed lookup and for an object that is not a
        // GameObject.
        Object* o = ObjectTable::Lookup(j["slot"].get<uint32_t>(), j["generation"].get<uint32_t>());
        return dynamic_cast<GameObject*>(o);
    }
    return nullptr;
}

nlohmann::json TemplateRefs::Write(const GameObject* target) const {
    if (!target) return nullptr;
    if (target == root_) return ".";
    if (root_ && target->transform()->IsChildOf(root_->transform()))
        return target->transform()->PathFrom(root_->transform());
    return {{"slot", target->Slot()}, {"generation", target->Generation()}};
}

}  // namespace quendra
