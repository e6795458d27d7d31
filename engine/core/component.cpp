// Component basics: enable state, routines and delayed calls.
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace quendra {

// Keeps a component's enabled flag in step with its OnEnable and OnDisable hooks and runs its
// coroutines through the world's scheduler, keyed by the component. Delayed calls are coroutines
// too, with their ids kept so they can be cancelled together. Destruction stops the routines
// before the world forgets the component.
Component::~Component() {
    World::Get().routines().StopAll(this);
    World::Get().ForgetComponent(this);
}

void Component::SetEnabledFlagOnly(bool enabled) {
    enabled_ = enabled;
    World::Get().MarkComponent(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !pendingDestroy_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World::Get().MarkComponent(this);
    // Before Awake or under an inactive object only the flag changes; GameObject reads it when it
    // wakes the component.
    if (!awoken_ || !gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Set before the hook, so a SetEnabled(false) inside OnEnable still gets its OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineId Component::StartCoroutine(Routine routine) { return World::Get().routines().Start(this, std::move(routine)); }

void Component::StopCoroutine(RoutineId id) { World::Get().routines().Stop(id); }

void Component::StopAllCoroutines() { World::Get().routines().StopAll(this); }

namespace {
// Taking fn by value keeps it alive in the coroutine frame during the wait.
Routine InvokeAfter(std::function<void()> fn, double seconds) {
    co_await WaitSeconds{seconds};
    fn();
}
}  // namespace

void Component::Invoke(std::function<void()> fn, double seconds) {
    invokes_.push_back(StartCoroutine(InvokeAfter(std::move(fn), seconds)));
}

void Component::CancelInvoke() {
    for (auto id : invokes_) StopCoroutine(id);
    invokes_.clear();
}

}  // namespace quendra
