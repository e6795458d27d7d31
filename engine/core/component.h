// Component: behaviour attached to a game object. Hooks and when they run:
//   Awake                when created (or when its object first becomes active)
//   OnEnable/OnDisable   when it becomes active-and-enabled / stops being so
//   Start                before its first frame (the frame's start phase)
//   FixedUpdate          on each fixed step
//   Update               every frame
//   LateUpdate           after every Update of the frame
//   OnGUI                debug drawing, after LateUpdate
//   OnDestroy            when destroyed (end of the frame of Destroy)
//   OnApplicationPause   when the application is paused or resumed
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"

namespace quendra {

class GameObject;
class Transform;

// The per-frame hooks the world steps a component through, one list each.
enum FrameHook : uint32_t { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kHookOnGUI = 8 };
inline constexpr uint32_t kAllFrameHooks = 15;
inline constexpr int kFrameHookCount = 4;

// Declares the type name a component answers to (scripts, templates, GetComponent by name).
#define QUENDRA_COMPONENT(Name)                                                                 \
public:                                                                                         \
    static constexpr std::string_view kTypeName = #Name;                                       \
    std::string_view TypeName() const override { return kTypeName; }                           \
    uint32_t FrameHooks() const override {                                                      \
        return ::quendra::FrameHooksOf<std::remove_cvref_t<decltype(*this)>>(this);             \
    }                                                                                           \
                                                                                                \
private:

class Component : public Object {
public:
    ~Component() override;

    virtual std::string_view TypeName() const { return "Component"; }
    // The frame hooks this type overrides (FrameHook bits); a type that does not tell gets all.
    virtual uint32_t FrameHooks() const { return kAllFrameHooks; }

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Changes the flag without OnEnable/OnDisable (template building only).
    void SetEnabledFlagOnly(bool enabled);

    // Routines run on this component and die with it.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // Calls `fn` after `seconds` of game time unless the component is gone by then.
    void Invoke(std::function<void()> fn, double seconds);
    void CancelInvoke();

    // A message sent by name (the host's messages, SendMessage); true when handled.
    virtual bool OnMessage(std::string_view method, const std::optional<std::string>& arg) { return false; }

    // Engine hooks (see the table above).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}

    // Lifecycle bookkeeping for the world.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool pendingDestroy_ = false;
    // The world's frame lists: which hooks, where in the frame order, whether listed now.
    uint32_t hooks_ = kAllFrameHooks;
    uint64_t order_ = 0;
    bool listed_ = false;
    bool startListed_ = false;
    bool dirty_ = false;
    std::vector<RoutineId> invokes_;
};

// Bits of the hooks T or a base below Component declares; a hook it cannot see (private) counts
// as declared, and so does every hook of a subclass that does not name itself.
template <class T>
uint32_t FrameHooksOf(const Component* self) {
    if (typeid(*self) != typeid(T)) return kAllFrameHooks;
    uint32_t bits = 0;
    auto hook = [&bits](bool declared, uint32_t bit) {
        if (declared) bits |= bit;
    };
#define QUENDRA_DECLARES_HOOK(hook_name)                                                                        \
    [] {                                                                                                        \
        if constexpr (requires { &T::hook_name; })                                                              \
            return !std::is_same_v<decltype(&T::hook_name), void (Component::*)()>;                             \
        else                                                                                                    \
            return true;                                                                                        \
    }()
    hook(QUENDRA_DECLARES_HOOK(FixedUpdate), kHookFixedUpdate);
    hook(QUENDRA_DECLARES_HOOK(Update), kHookUpdate);
    hook(QUENDRA_DECLARES_HOOK(LateUpdate), kHookLateUpdate);
    hook(QUENDRA_DECLARES_HOOK(OnGUI), kHookOnGUI);
#undef QUENDRA_DECLARES_HOOK
    return bits;
}

}  // namespace quendra
