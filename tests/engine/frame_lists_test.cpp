// Changes made during a phase: what the rest of that phase and the next ones step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// The first test ticks a world for three frames and compares a log of component hooks with an
// expected sequence. A Probe writes each of its hooks into this shared log, an Actor on the first
// object changes the scene from inside the second frame's Update, and Scene hands the objects to
// the lambdas of each case. The log is emptied after the first frame, so that only the effects of
// the change remain. The last test leaves the log aside and checks which hooks a type is stepped
// for.
std::vector<std::string> gLog;

class Probe : public Component {
public:
    explicit Probe(std::string label) : label_(std::move(label)) {}
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Entries read "frame:label.hook", for example "2:b.Update", so one comparison covers frame,
    // object and order.
    void Note(const char* hook) { gLog.push_back(std::to_string(Time::frameCount()) + ":" + label_ + "." + hook); }
    std::string label_;
};

// Runs its action in the Update of one frame, before every later object's Update.
class Actor : public Component {
public:
    std::function<void()> action;
    // No frame has number -1, so the actor stays idle through the first tick until the test sets a
    // frame.
    int64_t frame = -1;
    void Update() override {
        if (Time::frameCount() == frame && action) action();
    }
};

// Creation order is part of the test: a comes first, so its Update runs before b's turn in the
// same phase. After a destroying case the pointers to what was destroyed are stale, and nothing
// reads them again.
struct Scene {
    GameObject* a;       // the actor's object, first in the world
    GameObject* parent;  // active root holding b
    GameObject* b;
    Probe* probe;
    GameObject* inactive;  // an inactive root
};

class FrameListsTest : public test::EngineTest {};

TEST_F(FrameListsTest, ChangesDuringAPhaseShowFromTheNextPhase) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> prepare;  // after frame 1, outside a frame
        std::function<void(Scene&)> act;      // in frame 2's Update, from the first object
        std::vector<std::string> expected;    // frames 2 and 3
    };
    // What an undisturbed probe logs in frames 2 and 3; its Start belongs to frame 1 and is
    // cleared away.
    const std::vector<std::string> steady = {"2:b.Update", "2:b.LateUpdate", "3:b.Update", "3:b.LateUpdate"};
    // A phase steps what was active when it began, provided it is still active at its turn. A
    // probe switched off and on again keeps its frame 2 Update, while one first enabled in that
    // phase joins at LateUpdate. A component added in frame 2 gets OnEnable at once, but Start,
    // Update and LateUpdate only in frame 3, with Start ahead of all Updates.
    const Case cases[] = {
        {"nothing", {}, [](Scene&) {}, steady},
        {"disabled", {}, [](Scene& s) { s.probe->SetEnabled(false); }, {"2:b.OnDisable"}},
        {"disabled and enabled again",
         {},
         [](Scene& s) {
             s.probe->SetEnabled(false);
             s.probe->SetEnabled(true);
         },
         {"2:b.OnDisable", "2:b.OnEnable", "2:b.Update", "2:b.LateUpdate", "3:b.Update", "3:b.LateUpdate"}},
        {"enabled during the phase",
         [](Scene& s) { s.probe->SetEnabled(false); },
         [](Scene& s) { s.probe->SetEnabled(true); },
         {"2:b.OnEnable", "2:b.LateUpdate", "3:b.Update", "3:b.LateUpdate"}},
        {"destroyed", {}, [](Scene& s) { World::Get().Destroy(s.probe); }, {"2:b.OnDisable", "2:b.OnDestroy"}},
        {"destroyed at once", {}, [](Scene& s) { World::Get().DestroyImmediate(s.probe); },
         {"2:b.OnDisable", "2:b.OnDestroy"}},
        {"object destroyed at once", {}, [](Scene& s) { World::Get().DestroyImmediate(s.parent); },
         {"2:b.OnDisable", "2:b.OnDestroy"}},
        {"parent off and on again",
         {},
         [](Scene& s) {
             // Switching the parent must act on the child's probe exactly as switching the probe
             // itself does.
             s.parent->SetActive(false);
             s.parent->SetActive(true);
         },
         {"2:b.OnDisable", "2:b.OnEnable", "2:b.Update", "2:b.LateUpdate", "3:b.Update", "3:b.LateUpdate"}},
        {"parent turned on during the phase",
         [](Scene& s) { s.parent->SetActive(false); },
         [](Scene& s) { s.parent->SetActive(true); },
         {"2:b.OnEnable", "2:b.LateUpdate", "3:b.Update", "3:b.LateUpdate"}},
        {"moved under an inactive root", {}, [](Scene& s) { s.b->transform()->SetParent(s.inactive->transform()); },
         {"2:b.OnDisable"}},
        {"moved out from under an inactive root",
         [](Scene& s) { s.b->transform()->SetParent(s.inactive->transform()); },
         [](Scene& s) { s.b->transform()->SetParent(nullptr); },
         {"2:b.OnEnable", "2:b.LateUpdate", "3:b.Update", "3:b.LateUpdate"}},
        {"added to an earlier object",  // steps in the earlier object's place from the next frame
         {},
         [](Scene& s) { s.a->AddComponent<Probe>("n"); },
         {"2:n.OnEnable", "2:b.Update", "2:b.LateUpdate", "3:n.Start", "3:n.Update", "3:b.Update", "3:n.LateUpdate",
          "3:b.LateUpdate"}},
        {"added on a new object",
         {},
         [](Scene&) { GameObject::Create("m")->AddComponent<Probe>("m"); },
         {"2:m.OnEnable", "2:b.Update", "2:b.LateUpdate", "3:m.Start", "3:b.Update", "3:m.Update", "3:b.LateUpdate",
          "3:m.LateUpdate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world also restarts the frame count, which lets every case use frame 2 for its
        // change.
        World::Shutdown();
        Scene s;
        s.a = GameObject::Create("a");
        auto* actor = s.a->AddComponent<Actor>();
        s.parent = GameObject::Create("p");
        s.b = GameObject::Create("b");
        s.b->transform()->SetParent(s.parent->transform());
        s.probe = s.b->AddComponent<Probe>("b");
        s.inactive = GameObject::Create("q");
        s.inactive->SetActive(false);
        // Frame 1 gets the probe's Start out of the way before anything is changed.
        World::Get().Tick(0.01);
        // Runs before the log is cleared, so hooks caused by the preparation itself, such as
        // OnDisable, do not show up in the expected list.
        if (c.prepare) c.prepare(s);
        gLog.clear();
        actor->frame = 2;
        // Captures the case and the scene by reference, which holds because both remaining ticks
        // happen within this iteration.
        actor->action = [&] { c.act(s); };
        World::Get().Tick(0.01);
        World::Get().Tick(0.01);
        EXPECT_EQ(gLog, c.expected);
    }
    // The loop shuts down only ahead of each case, so the last case's world is still standing
    // here.
    World::Shutdown();
}

// Hooks a type does not override are never stepped, and a subclass that does not name itself keeps
// every hook of its own.
class OnlyLate : public Component {
    QUENDRA_COMPONENT(OnlyLate)
public:
    int late = 0;
    void LateUpdate() override { ++late; }
};
// Deliberately without QUENDRA_COMPONENT: if it took over the parent's narrower set of hooks, its
// Update would never be stepped.
class LateAndUpdate : public OnlyLate {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(FrameListsTest, HooksFollowTheTypesOverrides) {
    auto* go = GameObject::Create("x");
    auto* late = go->AddComponent<OnlyLate>();
    auto* both = go->AddComponent<LateAndUpdate>();
    EXPECT_EQ(late->FrameHooks(), static_cast<uint32_t>(kHookLateUpdate));
    // The type overrides just two hooks but is given all of them, because an unnamed subclass
    // cannot be narrowed without risking one it does override.
    EXPECT_EQ(both->FrameHooks(), kAllFrameHooks);
    World::Get().Tick(0.01);
    World::Get().Tick(0.01);
    // Two ticks give two calls per overridden hook, so a component stepped twice in a frame would
    // show here as well.
    EXPECT_EQ(late->late, 2);
    EXPECT_EQ(both->late, 2);
    EXPECT_EQ(both->updates, 2);
}

}  // namespace
}  // namespace quendra
