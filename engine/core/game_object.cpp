// GameObject: components, active state, lookup by name and messages.
#include "engine/core/game_object.h"

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace quendra {

// Builds an object around its transform, which is component 0 and counts as awoken and started
// from the outset, and delivers the wake, enable and disable hooks as components are attached or
// active flags change. An object is active only if its own flag and those of all its ancestors are
// set. Hooks can change this state while it is being spread, so it is checked again after they
// run. Name and tag lookups skip inactive objects and those pending destruction.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->awoken_ = true;
    t->started_ = true;
    t->hooks_ = 0;  // no frame hooks; never listed
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go before the transform they may still read.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

GameObject* GameObject::Create(std::string name) { return World::Get().CreateGameObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view nameOrPath) {
    auto slash = nameOrPath.find('/');
    std::string_view first = slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(0, slash);
    for (auto& o : World::Get().objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (o->name() == nameOrPath) return o.get();
        } else if (!o->transform()->parent() && o->name() == first) {
            // For "A/B/C", first is "A" and the root's transform is asked for "B/C". If that fails
            // or the result is inactive, the search goes on to other roots named A.
            if (Transform* t = o->transform()->Find(nameOrPath.substr(slash + 1)); t && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : World::Get().objects())
        if (!o->pendingDestroy() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

void GameObject::SetActiveFlagOnly(bool active) {
    activeSelf_ = active;
    World::Get().MarkTree(this);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

Component* GameObject::Attach(std::unique_ptr<Component> c, bool wake) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // Asked here because a virtual call from Component's own constructor would get the base
    // answer, all hooks.
    raw->hooks_ = raw->FrameHooks();
    World::Get().AddToFrame(raw);
    if (wake) Wake(raw);
    return raw;
}

void GameObject::Wake(Component* raw) {
    if (!raw->awoken_ && activeInHierarchy()) {
        // Awake may destroy, disable or deactivate, so everything is checked again through the ref
        // before OnEnable.
        Ref<Component> ref(raw);
        raw->awoken_ = true;
        raw->Awake();
        if (ref && raw->enabled_ && !raw->enabledCalled_ && activeInHierarchy() && !raw->pendingDestroy_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Compared across the change because the flag alone may decide nothing: under an inactive
    // parent both values are false and no hook runs.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    World::Get().MarkTree(this);
    bool isActive = activeInHierarchy();
    if (wasActive != isActive) PropagateActive(isActive);
}

void GameObject::PropagateActive(bool becameActive) {
    // Only objects whose own flag is set change state with an ancestor.
    std::vector<Ref<Component>> comps;
    // Hooks may add components and so reallocate components_; the loop walks this snapshot
    // instead. Newcomers from AddComponent are woken by Attach.
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c || c->pendingDestroy_) continue;
        if (becameActive) {
            // A hook may deactivate the object again; then nothing further wakes.
            if (!activeInHierarchy()) return;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (ref && c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else if (c->enabledCalled_) {
            // Only a component that had its OnEnable gets here, so one that was disabled or never
            // awoken sees no OnDisable.
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    // The last component's hook may have switched the object off, which the check inside the loop
    // would miss; children must not wake under it.
    if (becameActive && !activeInHierarchy()) return;
    auto children = transform_->children();
    for (Transform* child : children)
        if (child->gameObject()->activeSelf_) child->gameObject()->PropagateActive(becameActive);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_) {
        if (c->pendingDestroy()) continue;
        if (c->TypeName() == typeName || ComponentRegistry::IsA(c.get(), typeName)) return c.get();
    }
    return nullptr;
}

// OnMessage stands left of the || so that later components still receive a message an earlier one
// has handled.
bool GameObject::SendMessage(std::string_view method, const std::optional<std::string>& arg) {
    bool handled = false;
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps)
        if (Component* c = ref.Get(); c && !c->pendingDestroy()) handled = c->OnMessage(method, arg) || handled;
    return handled;
}

}  // namespace quendra
