// The frame loop, object ownership and deferred destruction.
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/hand_off.h"
#include "engine/core/input.h"
#include "engine/core/pointer_input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace quendra {

World& World::Get() {
    static World* world = new World();
    return *world;
}

namespace {
std::function<void()>& RenderStep() {
    static std::function<void()> step;
    return step;
}
}  // namespace

void World::SetRenderStep(std::function<void()> step) { RenderStep() = std::move(step); }

void World::Shutdown() {
    auto& w = Get();
    w.routines_.Clear();
    // Destroy roots (children go with them) until none are left; OnDestroy may create objects.
    // Handles, not pointers: an OnDestroy may destroy another root of the snapshot at once.
    for (int pass = 0; pass < 8 && !w.objects_.empty(); ++pass) {
        std::vector<Ref<GameObject>> roots;
        for (GameObject* root : w.RootObjects()) roots.emplace_back(root);
        for (const Ref<GameObject>& root : roots)
            if (GameObject* go = root.Get()) w.ReallyDestroy(go);
    }
    w.objects_.clear();
    w.destroyQueue_.clear();
    w.delayed_.clear();
    w.endOfFrame_.clear();
    w.fixedAccumulator_ = 0;
    w.inFrame_ = false;
    Time::Reset();
}

GameObject* World::CreateGameObject(std::string name) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    return raw;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform()->parent()) out.push_back(o.get());
    return out;
}

template <class F>
void World::ForEachLiveComponent(F&& f) {
    // Snapshot: objects and components added during this pass wait for the next one.
    std::vector<Ref<Component>> snapshot;
    for (auto& o : objects_) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (!c->pendingDestroy() && c->enabled()) snapshot.emplace_back(c.get());
    }
    for (auto& ref : snapshot) {
        Component* c = ref.Get();
        if (!c || c->pendingDestroy() || !c->isActiveAndEnabled()) continue;
        f(c);
    }
}

void World::RunStarts() {
    // Components that become ready during a Start also start in this phase.
    for (int guard = 0; guard < 64; ++guard) {
        bool any = false;
        ForEachLiveComponent([&](Component* c) {
            if (c->started_ || !c->awoken_) return;
            c->started_ = true;
            any = true;
            c->Start();
        });
        if (!any) break;
    }
}

void World::RunFixedSteps(double scaledDt) {
    fixedAccumulator_ += scaledDt;
    const double step = Time::fixedDeltaTime();
    while (fixedAccumulator_ >= step - 1e-9) {
        fixedAccumulator_ -= step;
        ForEachLiveComponent([](Component* c) {
            if (c->started_) c->FixedUpdate();
        });
    }
}

void World::RunUpdates() {
    ForEachLiveComponent([](Component* c) {
        if (c->started_) c->Update();
    });
}

void World::RunLateUpdates() {
    ForEachLiveComponent([](Component* c) {
        if (c->started_) c->LateUpdate();
    });
}

void World::RunGUI() {
    ForEachLiveComponent([](Component* c) {
        if (c->started_) c->OnGUI();
    });
}

void World::Tick(double dt) {
    if (dt > maxDelta_) dt = maxDelta_;
    inFrame_ = true;
    Time::BeginFrame(dt);
    HandOff::Drain();
    RunStarts();
    RunFixedSteps(Time::deltaTime());
    RunUpdates();
    routines_.RunWaitPhase();
    RunLateUpdates();
    RunGUI();
    if (RenderStep()) RenderStep()();
    routines_.RunEndOfFramePhase();
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (!it->object) {
            it = delayed_.erase(it);
        } else if (Time::time() >= it->at) {
            destroyQueue_.push_back(it->object);
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    ApplyDestroys();
    auto tasks = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& t : tasks) t();
    ApplyDestroys();
    Input::EndFrame();
    PointerInput::EndFrame();
    inFrame_ = false;
}

void World::Destroy(Object* object, double delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0) {
        delayed_.push_back({Ref<Object>(object), Time::time() + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the transform component is not allowed");
            return;
        }
        if (c->pendingDestroy_) return;
        c->pendingDestroy_ = true;
    }
    destroyQueue_.emplace_back(object);
    if (!inFrame_) ApplyDestroys();
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        ReallyDestroy(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (!dynamic_cast<Transform*>(c)) ReallyDestroy(c);
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform()->root();
    root->gameObject()->keepOnLoad_ = true;
}

void World::AtEndOfFrame(std::function<void()> fn) {
    if (!inFrame_) {
        fn();
        return;
    }
    endOfFrame_.push_back(std::move(fn));
}

void World::ApplyDestroys() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            Object* o = ref.Get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                ReallyDestroy(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                ReallyDestroy(c);
        }
    }
}

void World::ReallyDestroy(Component* c) {
    GameObject* go = c->gameObject();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    routines_.StopAll(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::ReallyDestroy(GameObject* go) {
    Ref<GameObject> self(go);
    go->pendingDestroy_ = true;
    // Children first, so a parent's OnDestroy sees its children gone like the engine's users expect.
    auto children = go->transform()->children();
    for (Transform* child : children)
        if (child) ReallyDestroy(child->gameObject());
    if (!self) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (c && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        c->pendingDestroy_ = true;
        if (c->awoken_) c->OnDestroy();
        routines_.StopAll(c);
    }
    if (!self) return;
    go->transform()->DetachFromParent();
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == go; });
    if (it != objects_.end()) {
        auto owned = std::move(*it);
        objects_.erase(it);
        owned.reset();
    }
}

void World::SendApplicationPause(bool paused) {
    ForEachLiveComponent([&](Component* c) { c->OnApplicationPause(paused); });
}

}  // namespace quendra
