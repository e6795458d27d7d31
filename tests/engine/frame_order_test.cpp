// The frame's phase order and the frame each routine wait resumes in.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Shared by the recorders of a test, so one list holds the order across objects and phases; SetUp
// empties it before each test.
std::vector<std::string> gEvents;
void Note(const std::string& e) { gEvents.push_back(std::to_string(Time::frameCount()) + ":" + e); }

class Recorder : public Component {
public:
    // No frame has this number, so by default the object is kept.
    int64_t destroyInFrame = -1;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (Time::frameCount() == destroyInFrame) World::Get().Destroy(gameObject());
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class FrameOrderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gEvents.clear();
    }
};

TEST_F(FrameOrderTest, HooksRunInTheDocumentedOrder) {
    auto* go = GameObject::Create("r");
    // Awake and OnEnable run inside AddComponent in frame 0, before this field is set; Start waits
    // for the first tick.
    go->AddComponent<Recorder>()->destroyInFrame = 2;
    // One fixed step per frame: dt equals the fixed delta.
    World::Get().Tick(0.02);
    World::Get().Tick(0.02);
    // Frame 3 must add nothing to the list: the object destroyed in frame 2 gets no more hooks,
    // not even LateUpdate or OnGUI of frame 2 itself.
    World::Get().Tick(0.02);
    std::vector<std::string> expected = {"0:Awake",      "0:OnEnable",    "1:Start",       "1:FixedUpdate",
                                         "1:Update",     "1:LateUpdate",  "1:OnGUI",       "2:FixedUpdate",
                                         "2:Update",     "2:OnDisable",
                                         "2:OnDestroy"};
    EXPECT_EQ(gEvents, expected);

    // Outside a frame a destroy is immediate.
    gEvents.clear();
    auto* other = GameObject::Create("o");
    other->AddComponent<Recorder>();
    World::Get().Destroy(other);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"3:Awake", "3:OnEnable", "3:OnDisable", "3:OnDestroy"}));
}

TEST_F(FrameOrderTest, FixedStepsFollowScaledTime) {
    auto* go = GameObject::Create("r");
    go->AddComponent<Recorder>();
    auto fixedCount = [] {
        return std::count_if(gEvents.begin(), gEvents.end(),
                             [](const std::string& e) { return e.find("FixedUpdate") != std::string::npos; });
    };
    World::Get().Tick(0.05);  // 2 steps, 0.01 left over
    EXPECT_EQ(fixedCount(), 2);
    World::Get().Tick(0.01);  // leftover makes a third
    EXPECT_EQ(fixedCount(), 3);
    Time::SetTimeScale(0);
    // At scale 0 no scaled time passes, so even 0.1 s, worth five steps at normal speed, adds
    // none.
    World::Get().Tick(0.1);
    EXPECT_EQ(fixedCount(), 3);
    // The scale belongs to Time rather than to one object, so it is put back for whatever runs
    // next.
    Time::SetTimeScale(1);
}

struct Resume {
    const char* name;
    std::function<Routine(std::vector<int64_t>&)> body;
    std::vector<int64_t> frames;  // frames the routine noted itself in
};

// out is held by reference across the waits, so the vector must outlive the routine; the same goes
// for the routines below that take one.
Routine AfterNextFrame(std::vector<int64_t>& out) {
    out.push_back(Time::frameCount());
    co_await NextFrame{};
    out.push_back(Time::frameCount());
    co_await NextFrame{};
    out.push_back(Time::frameCount());
}
// The first wait ends late in the frame it began in; a wait begun at that point ends only in the
// next frame, hence 1, 1, 2.
Routine AfterEndOfFrame(std::vector<int64_t>& out) {
    out.push_back(Time::frameCount());
    co_await EndOfFrame{};
    out.push_back(Time::frameCount());
    co_await EndOfFrame{};
    out.push_back(Time::frameCount());
}
Routine AfterSeconds(std::vector<int64_t>& out) {
    out.push_back(Time::frameCount());
    co_await WaitSeconds{0.25};  // frames of 0.1 s: due at 0.35 s game time = frame 4
    out.push_back(Time::frameCount());
    co_await WaitSeconds{0};  // zero still waits a frame
    out.push_back(Time::frameCount());
}
int gFlagFrame = 3;
Routine AfterCondition(std::vector<int64_t>& out) {
    out.push_back(Time::frameCount());
    // Resumes in the very frame whose count reaches gFlagFrame, which gives 1, 3.
    co_await WaitUntil{[] { return Time::frameCount() >= gFlagFrame; }};
    out.push_back(Time::frameCount());
}
Routine Child(std::vector<int64_t>& out) {
    co_await NextFrame{};
    out.push_back(Time::frameCount());
}
// A child starts at once, and its parent goes on in the frame the child ends. The first child runs
// from frame 1 to 2, the second from 2 to 3, and the parent then notes 3 again.
Routine AfterChild(std::vector<int64_t>& out) {
    out.push_back(Time::frameCount());
    co_await Child(out);
    co_await Child(out);
    out.push_back(Time::frameCount());
}

// Starts the body from Update, so that its first note falls in frame 1. frames sits in the
// component that owns the routine, so it is there for as long as the routine runs.
class Starter : public Component {
public:
    std::function<Routine(std::vector<int64_t>&)> body;
    std::vector<int64_t> frames;
    bool started = false;
    void Update() override {
        if (!started) {
            started = true;
            StartCoroutine(body(frames));
        }
    }
};

TEST_F(FrameOrderTest, WaitsResumeInTheDocumentedFrame) {
    const Resume cases[] = {
        {"NextFrame", AfterNextFrame, {1, 2, 3}},
        {"EndOfFrame", AfterEndOfFrame, {1, 1, 2}},
        {"WaitSeconds", AfterSeconds, {1, 4, 5}},
        {"WaitUntil", AfterCondition, {1, 3}},
        {"nested routine", AfterChild, {1, 2, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh world and frame count; otherwise the expected frames, which
        // begin at 1, would not fit the later cases.
        World::Shutdown();
        auto* s = GameObject::Create("s")->AddComponent<Starter>();
        s->body = c.body;
        Frames(6, 0.1);
        EXPECT_EQ(s->frames, c.frames);
    }
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(FrameOrderTest, RoutinesDieWithTheirComponent) {
    auto* go = GameObject::Create("owner");
    auto* c = go->AddComponent<Recorder>();
    int ticks = 0;
    c->StartCoroutine(Forever(ticks));
    EXPECT_EQ(ticks, 1);  // runs to its first wait inside the start call
    Frames(2);
    // One tick from the start call and one for each of the two frames.
    EXPECT_EQ(ticks, 3);
    // Only the component goes, not its object; the routine must leave the scheduler as well as
    // stop ticking.
    World::Get().Destroy(c);
    Frames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(World::Get().routines().Count(), 0u);
}

// With 0 it throws before any wait, that is inside StartCoroutine; with 2 it throws when the
// second wait ends.
Routine ThrowsAfter(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw std::runtime_error("bad path");
}

// The child's exception comes out of co_await and ends this routine too, so a handler set on the
// outer routine hears of it.
Routine AwaitsAThrowingChild() { co_await ThrowsAfter(1); }

// A routine that dies with an exception tells its owner why, whether it dies inside the start
// call, on a later frame or in a routine it awaits; with its owner gone nobody is told.
TEST_F(FrameOrderTest, ExceptionsEndTheRoutineAndReachItsFailureHandler) {
    struct Case {
        const char* name;
        std::function<Routine()> make;
        bool destroyOwnerFirst;
        bool told;
    };
    const Case cases[] = {
        {"inside the start call", [] { return ThrowsAfter(0); }, false, true},
        {"on a later frame", [] { return ThrowsAfter(2); }, false, true},
        {"in an awaited routine", [] { return AwaitsAThrowingChild(); }, false, true},
        {"owner destroyed first", [] { return ThrowsAfter(2); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto* owner = GameObject::Create("owner")->AddComponent<Recorder>();
        std::vector<std::string> told;
        owner->StartCoroutine(c.make().OnFailure([&](const std::string& why) { told.push_back(why); }));
        // Takes the routine along before its throw in the second frame, so the handler stays
        // silent.
        if (c.destroyOwnerFirst) World::Get().Destroy(owner);
        Frames(4);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{"bad path"} : std::vector<std::string>{});
        EXPECT_EQ(World::Get().routines().Count(), 0u);
        // owner is read here, so this is skipped when it has already been destroyed.
        if (!c.destroyOwnerFirst) World::Get().Destroy(owner->gameObject());
    }
}

TEST_F(FrameOrderTest, InvokeCallsLaterUnlessCancelled) {
    auto* c = GameObject::Create("o")->AddComponent<Recorder>();
    int calls = 0;
    // Due at 0.15 s: still waiting at 0.1 after the first frame, called at 0.2 in the second.
    c->Invoke([&] { ++calls; }, 0.15);
    Frames(1, 0.1);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.1);
    EXPECT_EQ(calls, 1);
    c->Invoke([&] { ++calls; }, 0.1);
    c->CancelInvoke();
    Frames(3, 0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameOrderTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (!done) {
                done = true;
                gameObject()->AddComponent<Recorder>();
            }
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    Frames(2);
    // The new component wakes inside the spawner's Update but gets no Start, Update, LateUpdate or
    // OnGUI until frame 2.
    std::vector<std::string> expected = {"1:Awake", "1:OnEnable", "2:Start", "2:Update", "2:LateUpdate", "2:OnGUI"};
    std::vector<std::string> got;
    // The number of fixed steps depends on the frame length, so they are left out of the
    // comparison.
    for (auto& e : gEvents)
        if (e.find("Fixed") == std::string::npos) got.push_back(e);
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace quendra
