// The frame loop, object ownership and deferred destruction.
#include "engine/core/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/hand_off.h"
#include "engine/core/input.h"
#include "engine/core/keyboard_input.h"
#include "engine/core/pointer_input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace quendra {

// Owns the game objects and drives them through the frame. Tick runs starts, fixed steps, updates,
// routines, late updates, GUI and rendering, then carries out the destroys collected on the way.
// The component phases walk sorted lists of the components that want their hook rather than all
// objects; changes only mark things dirty, and Reconcile brings the lists up to date before the
// next walk. Destroy marks and queues, while ReallyDestroy runs the callbacks and frees. The
// instance is created on first use and never deleted, so it outlives static destructors.
World& World::Get() {
    static World* world = new World();
    return *world;
}

namespace {
std::function<void()>& RenderStep() {
    static std::function<void()> step;
    return step;
}
std::function<void()>& GuiPhaseEnd() {
    static std::function<void()> step;
    return step;
}
}  // namespace

void World::SetRenderStep(std::function<void()> step) { RenderStep() = std::move(step); }
void World::SetGuiPhaseEnd(std::function<void()> step) { GuiPhaseEnd() = std::move(step); }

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
    // Objects left after eight passes are dropped without going through ReallyDestroy, so an
    // OnDestroy that keeps creating objects cannot hold up the shutdown forever.
    w.objects_.clear();
    for (auto& list : w.hookLists_) list.clear();
    w.toStart_.clear();
    w.dirtyComponents_.clear();
    w.dirtyTrees_.clear();
    w.needsCompact_ = false;
    w.destroyQueue_.clear();
    w.delayed_.clear();
    w.endOfFrame_.clear();
    w.fixedAccumulator_ = 0;
    w.inFrame_ = false;
    w.inGui_ = false;
    Time::Reset();
}

GameObject* World::CreateGameObject(std::string name) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    // Order numbers only grow and new objects go to the end, so objects_ stays sorted by them; the
    // frame lists use the same order.
    raw->order_ = ++nextOrder_;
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

bool World::Eligible(const Component* c) {
    // What a phase's snapshot used to take: live, enabled components of live, active objects.
    const GameObject* go = c->gameObject_;
    return go && !go->pendingDestroy_ && !c->pendingDestroy_ && c->enabled_ && go->activeInHierarchy();
}

void World::AddToFrame(Component* c) {
    // Set before marking, because the lists are sorted by it when the component is inserted.
    c->order_ = ++nextOrder_;
    MarkComponent(c);
}

void World::MarkComponent(Component* c) {
    // Counted even if the component is already queued: Step compares this counter to notice
    // changes made during its walk. The dirty flag only keeps duplicates out of the queue.
    ++changes_;
    if (c->dirty_) return;
    c->dirty_ = true;
    dirtyComponents_.emplace_back(c);
}

void World::MarkTree(GameObject* go) {
    ++changes_;
    if (!go || go->treeDirty_) return;
    go->treeDirty_ = true;
    dirtyTrees_.emplace_back(go);
}

namespace {
// Object order decides first, component order second: component 20 on object 3 runs before
// component 11 on object 10, so a late addition to an old object still runs in that object's
// place.
bool Before(uint64_t objectA, uint64_t componentA, uint64_t objectB, uint64_t componentB) {
    return objectA != objectB ? objectA < objectB : componentA < componentB;
}
}  // namespace

void World::Insert(HookList& list, Component* c) {
    const uint64_t o = c->gameObject_->order_, k = c->order_;
    auto it = list.end();
    // Almost always a new object's component: it goes last.
    if (!list.empty() && Before(o, k, list.back().objectOrder, list.back().componentOrder))
        it = std::lower_bound(list.begin(), list.end(), 0, [&](const HookEntry& e, int) {
            return Before(e.objectOrder, e.componentOrder, o, k);
        });
    list.insert(it, HookEntry{o, k, c});
}

void World::Erase(HookList& list, Component* c, bool inPhase) {
    const uint64_t o = c->gameObject_->order_, k = c->order_;
    auto it = std::lower_bound(list.begin(), list.end(), 0,
                               [&](const HookEntry& e, int) { return Before(e.objectOrder, e.componentOrder, o, k); });
    if (it == list.end() || it->c != c) it = std::find_if(list.begin(), list.end(), [c](auto& e) { return e.c == c; });
    if (it == list.end()) return;
    // Step walks by index, so during a walk the entry is only nulled, and Compact removes it
    // later.
    if (inPhase)
        it->c = nullptr;
    else
        list.erase(it);
}

// The lists hold raw pointers, so the component is taken out right away instead of waiting for
// Reconcile.
void World::ForgetComponent(Component* c) {
    if (!c->listed_ && !c->startListed_) return;
    const bool inPhase = stepping_ > 0;
    if (c->listed_)
        for (int b = 0; b < kFrameHookCount; ++b)
            if (c->hooks_ & (1u << b)) Erase(hookLists_[b], c, inPhase);
    if (c->startListed_) Erase(toStart_, c, inPhase);
    c->listed_ = c->startListed_ = false;
    if (inPhase) needsCompact_ = true;
}

// Compares where the component should be listed with where it is, and edits the lists only on a
// difference. Bit b of hooks_ stands for hookLists_[b]: with bits 1 and 2 set, the component joins
// the Update and LateUpdate lists. Must not run during a walk, since it erases entries for real.
void World::Evaluate(Component* c) {
    const bool want = Eligible(c);
    if (want != c->listed_) {
        for (int b = 0; b < kFrameHookCount; ++b)
            if (c->hooks_ & (1u << b)) want ? Insert(hookLists_[b], c) : Erase(hookLists_[b], c, false);
        c->listed_ = want;
    }
    const bool wantStart = want && !c->started_;
    if (wantStart != c->startListed_) {
        wantStart ? Insert(toStart_, c) : Erase(toStart_, c, false);
        c->startListed_ = wantStart;
    }
}

// An object's active state reaches everything below it, so the whole subtree is evaluated.
void World::EvaluateTree(GameObject* go) {
    for (auto& c : go->components_) Evaluate(c.get());
    for (Transform* child : go->transform()->children()) EvaluateTree(child->gameObject());
}

void World::Reconcile() {
    if (stepping_ > 0) return;  // never while a list is walked; the next phase catches up
    if (needsCompact_) Compact();
    // Each queue is moved out before it is worked through, and flags are cleared before
    // evaluating, so a mark made meanwhile is queued again and handled by another round.
    while (!dirtyTrees_.empty() || !dirtyComponents_.empty()) {
        auto trees = std::move(dirtyTrees_);
        dirtyTrees_.clear();
        for (auto& ref : trees)
            if (GameObject* go = ref.Get()) {
                go->treeDirty_ = false;
                EvaluateTree(go);
            }
        auto comps = std::move(dirtyComponents_);
        dirtyComponents_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.Get()) {
                c->dirty_ = false;
                Evaluate(c);
            }
    }
#ifndef NDEBUG
    CheckLists();
#endif
}

void World::Compact() {
    auto gone = [](const HookEntry& e) { return e.c == nullptr; };
    for (auto& list : hookLists_) std::erase_if(list, gone);
    std::erase_if(toStart_, gone);
    needsCompact_ = false;
}

void World::CheckLists() {
    // Debug builds: the lists must be exactly what a full walk in frame order finds.
    HookList expected[kFrameHookCount + 1];
    for (auto& o : objects_)
        for (auto& c : o->components_) {
            if (!Eligible(c.get())) continue;
            for (int b = 0; b < kFrameHookCount; ++b)
                if (c->hooks_ & (1u << b)) expected[b].push_back({0, 0, c.get()});
            if (!c->started_) expected[kFrameHookCount].push_back({0, 0, c.get()});
        }
    auto same = [](const HookList& want, const HookList& have) {
        size_t j = 0;
        for (auto& e : have) {
            if (!e.c) continue;
            if (j >= want.size() || want[j].c != e.c) return false;
            ++j;
        }
        return j == want.size();
    };
    bool ok = same(expected[kFrameHookCount], toStart_);
    for (int b = 0; b < kFrameHookCount; ++b) ok = ok && same(expected[b], hookLists_[b]);
    if (!ok) {
        std::fprintf(stderr, "World: the frame lists differ from the objects' state\n");
        std::abort();
    }
}

template <class F>
void World::Step(HookList& list, F&& f) {
    // While this is above zero, Reconcile returns early and ForgetComponent nulls entries instead
    // of erasing them, which keeps the index below valid.
    ++stepping_;
    // Entries are only nulled while stepping, so indices stay put; entries added wait for the next phase.
    // Until something changes, every listed component is still live, active and enabled, as it
    // was when the phase began: the full check is needed only after a change.
    const uint64_t seen = changes_;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].c;
        if (!c) continue;
        if (changes_ != seen && (c->pendingDestroy() || !c->isActiveAndEnabled())) continue;
        f(c);
    }
    --stepping_;
}

void World::RunStarts() {
    // Components that become ready during a Start also start in this phase.
    for (int guard = 0; guard < 64; ++guard) {
        // Each round reconciles first to pick up components that earlier Starts made ready; the
        // limit of 64 rounds keeps an endless chain of them from blocking the frame.
        bool any = false;
        Reconcile();
        Step(toStart_, [&](Component* c) {
            if (c->started_ || !c->awoken_) return;
            c->started_ = true;
            any = true;
            c->Start();
        });
        if (stepping_ == 0)
            std::erase_if(toStart_, [](const HookEntry& e) {
                // Components not yet awoken were skipped above and keep their place for a later
                // round or frame.
                if (e.c && !e.c->started_) return false;
                // The flag must follow the list, or Evaluate would take the component to be still
                // in it.
                if (e.c) e.c->startListed_ = false;
                return true;
            });
        if (!any) break;
    }
}

void World::RunFixedSteps(double scaledDt) {
    fixedAccumulator_ += scaledDt;
    const double step = Time::fixedDeltaTime();
    // Time below one step is carried over: with a step of 0.02, a frame of 0.05 runs two steps and
    // leaves 0.01, and the next such frame has 0.06 and runs three. The small tolerance keeps
    // rounding from pushing a due step into the next frame.
    while (fixedAccumulator_ >= step - 1e-9) {
        fixedAccumulator_ -= step;
        Reconcile();
        Step(hookLists_[0], [](Component* c) {
            // A component created since RunStarts may already be listed, but it gets no hook calls
            // before its Start, which comes in a later RunStarts.
            if (c->started_) c->FixedUpdate();
        });
    }
}

void World::RunUpdates() {
    Reconcile();
    Step(hookLists_[1], [](Component* c) {
        if (c->started_) c->Update();
    });
}

void World::RunLateUpdates() {
    Reconcile();
    Step(hookLists_[2], [](Component* c) {
        if (c->started_) c->LateUpdate();
    });
}

void World::RunGUI() {
    Reconcile();
    inGui_ = true;
    Step(hookLists_[3], [](Component* c) {
        if (c->started_) c->OnGUI();
    });
    inGui_ = false;
    if (GuiPhaseEnd()) GuiPhaseEnd()();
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
    // Moved out first: inFrame_ is still true, so a task that calls AtEndOfFrame queues its
    // function for the end of the next frame.
    auto tasks = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& t : tasks) t();
    // The tasks may have called Destroy, which only queues while the frame runs.
    ApplyDestroys();
    Input::EndFrame();
    PointerInput::EndFrame();
    KeyboardInput::EndFrame();
    inFrame_ = false;
}

// Without a delay, a game object or component is marked pending at once, so the phases pass over
// it from then on, but it stays allocated until ApplyDestroys: late in the frame, or right here
// when no frame runs. A second call on a marked object does nothing.
void World::Destroy(Object* object, double delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0) {
        // Due in scaled time, so a time scale of 0 holds delayed destroys back.
        delayed_.push_back({Ref<Object>(object), Time::time() + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->pendingDestroy_) return;
        go->pendingDestroy_ = true;
        MarkTree(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the transform component is not allowed");
            return;
        }
        if (c->pendingDestroy_) return;
        c->pendingDestroy_ = true;
        MarkComponent(c);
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
    // The flag goes on the root, whichever object of the tree was passed; SetParent clears it when
    // that root is put under a parent.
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
    // Repeats because OnDisable and OnDestroy may queue further objects; those already gone show
    // up as null Refs.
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
        // Cleared before the call, so a nested destroy cannot repeat OnDisable.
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
    MarkTree(go);
    // Children first, so a parent's OnDestroy sees its children gone like the engine's users expect.
    auto children = go->transform()->children();
    for (Transform* child : children)
        if (child) ReallyDestroy(child->gameObject());
    // A child's callbacks may have destroyed this object already.
    if (!self) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    // A separate pass ahead of the OnDestroy calls, so that no OnDestroy below runs while a
    // sibling from this snapshot still awaits its OnDisable.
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
        MarkComponent(c);
        if (c->awoken_) c->OnDestroy();
        routines_.StopAll(c);
    }
    if (!self) return;
    go->transform()->DetachFromParent();
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == go; });
    if (it != objects_.end()) {
        // Taken out of objects_ before it is freed, so code run by the destructors finds the list
        // without it.
        auto owned = std::move(*it);
        objects_.erase(it);
        owned.reset();
    }
}

void World::SendApplicationPause(bool paused) {
    // Walks the objects themselves, not the hook lists, so components not yet started are told as
    // well.
    ForEachLiveComponent([&](Component* c) { c->OnApplicationPause(paused); });
}

}  // namespace quendra
