// GameObject: named, tagged, layered carrier of a Transform and components. Owned by the World.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace quendra {

class Transform;

class GameObject : public Object {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    // Creates an object in the world (active, at the root).
    static GameObject* Create(std::string name = "GameObject");
    // First active object with this name; "A/B" walks children from a root named A.
    static GameObject* Find(std::string_view nameOrPath);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), true);
        return raw;
    }
    // Runs Awake (and OnEnable) of an attached component now, if its object is active.
    void Wake(Component* c);
    // Attaches without running Awake yet (templates set fields first, then wake the tree).
    Component* AttachDeferred(std::unique_ptr<Component> c) { return Attach(std::move(c), false); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // By registered type name (or a base type name the registry knows).
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls OnMessage(method, arg) on every component; true when one handled it.
    bool SendMessage(std::string_view method, const std::optional<std::string>& arg = std::nullopt);

    // Changes the flag without waking anything (template building only).
    void SetActiveFlagOnly(bool active);

    bool pendingDestroy() const { return pendingDestroy_; }
    bool keepOnLoad() const { return keepOnLoad_; }

    // A template asset's own object stays inactive so none of its hooks run; this is the active
    // flag the template itself gives, which copies of the object take (unset for other objects).
    std::optional<bool> templateActive() const { return templateActive_; }
    void MarkAsTemplate(bool active) { templateActive_ = active; }

private:
    friend class World;
    friend class Transform;
    Component* Attach(std::unique_ptr<Component> c, bool wake);
    void PropagateActive(bool becameActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool keepOnLoad_ = false;
    std::optional<bool> templateActive_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t order_ = 0;      // creation order in the world: the frame steps objects in it
    bool treeDirty_ = false;  // queued for the world to look at its subtree's components again
};

}  // namespace quendra

#include "engine/core/transform.h"

namespace quendra {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy())
        if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (includeInactive || activeInHierarchy())
        for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (auto* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace quendra
