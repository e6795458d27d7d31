// Routines that hand a value to the routine awaiting them: the value, an exception instead of
// it, and an owner that goes away while one is suspended.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

class Owner : public Component {};

// Counts live copies: a value destroyed twice (or never) shows as a non-zero balance.
struct Tracked {
    static inline int live = 0;
    std::string text;
    explicit Tracked(std::string t) : text(std::move(t)) { ++live; }
    Tracked(const Tracked& o) : text(o.text) { ++live; }
    Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++live; }
    ~Tracked() { --live; }
};

RoutineOf<int> Number(int frames, int value) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    co_return value;
}
RoutineOf<std::unique_ptr<int>> Boxed(int value) {
    co_await EndOfFrame{};
    co_return std::make_unique<int>(value);
}
RoutineOf<Tracked> Named(std::string text) {
    Tracked local(std::move(text));  // alive in the frame while it waits
    co_await NextFrame{};
    co_return Tracked(local.text + "!");
}
// A value routine awaiting another one: both share the caller's waits.
RoutineOf<int> Sum() {
    const int a = co_await Number(1, 20);
    const int b = co_await Number(0, 22);
    co_return a + b;
}
RoutineOf<int> Throws(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw std::runtime_error("no such file");
    co_return 0;
}

struct Result {
    std::vector<std::string> seen;  // what the awaiting routine got, in order
    bool finished = false;
};

Routine AwaitNumbers(Result& r) {
    r.seen.push_back(std::to_string(co_await Number(0, 1)));
    r.seen.push_back(std::to_string(co_await Number(2, 2)));
    r.finished = true;
}
Routine AwaitBoxed(Result& r) {
    auto box = co_await Boxed(7);
    r.seen.push_back(box ? std::to_string(*box) : "null");
    r.finished = true;
}
Routine AwaitTracked(Result& r) {
    Tracked t = co_await Named("files.txt");
    r.seen.push_back(t.text);
    r.finished = true;
}
Routine AwaitSum(Result& r) {
    r.seen.push_back(std::to_string(co_await Sum()));
    r.finished = true;
}
// The awaiting routine may catch what the awaited one threw and carry on.
Routine CatchesTheThrow(Result& r) {
    try {
        r.seen.push_back(std::to_string(co_await Throws(1)));
    } catch (const std::exception& e) {
        r.seen.push_back(std::string("caught ") + e.what());
    }
    r.seen.push_back(std::to_string(co_await Number(1, 3)));
    r.finished = true;
}
// Or not: then its own routine dies and its owner is told.
Routine LetsTheThrowThrough(Result& r) {
    r.seen.push_back(std::to_string(co_await Throws(2)));
    r.finished = true;
}
Routine LetsAnEarlyThrowThrough(Result& r) {
    r.seen.push_back(std::to_string(co_await Throws(0)));
    r.finished = true;
}

class RoutineTest : public test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        EXPECT_EQ(Tracked::live, 0);
    }
};

TEST_F(RoutineTest, TheAwaitingRoutineGetsTheValueOrTheException) {
    struct Case {
        const char* name;
        Routine (*body)(Result&);
        std::vector<std::string> seen;
        bool finished;
        std::vector<std::string> told;  // what the owner's failure handler heard
    };
    const Case cases[] = {
        {"values, with and without a wait", AwaitNumbers, {"1", "2"}, true, {}},
        {"a move-only value", AwaitBoxed, {"7"}, true, {}},
        {"a value with a destructor", AwaitTracked, {"files.txt!"}, true, {}},
        {"a value routine awaiting value routines", AwaitSum, {"42"}, true, {}},
        {"the exception caught by the awaiting routine", CatchesTheThrow, {"caught no such file", "3"}, true, {}},
        {"the exception ends the awaiting routine", LetsTheThrowThrough, {}, false, {"no such file"}},
        {"thrown inside the start call", LetsAnEarlyThrowThrough, {}, false, {"no such file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Shutdown();
        LogCapture log;
        auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
        Result r;
        std::vector<std::string> told;
        owner->StartCoroutine(c.body(r).OnFailure([&](const std::string& why) { told.push_back(why); }));
        Frames(5);
        EXPECT_EQ(r.seen, c.seen);
        EXPECT_EQ(r.finished, c.finished);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(World::Get().routines().Count(), 0u);
        World::Get().Destroy(owner->gameObject());
    }
}

// A routine stopped while a value routine it awaits is suspended never resumes either of them,
// and frees both frames (with the value's locals) exactly once.
TEST_F(RoutineTest, AStoppedOwnerEndsTheAwaitedRoutineToo) {
    struct Case {
        const char* name;
        void (*stop)(Owner* owner, RoutineId id);
    };
    const Case cases[] = {
        {"owner destroyed", [](Owner* o, RoutineId) { World::Get().Destroy(o->gameObject()); }},
        {"routine stopped", [](Owner* o, RoutineId id) { o->StopCoroutine(id); }},
        {"all of the owner's routines stopped", [](Owner* o, RoutineId) { o->StopAllCoroutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Shutdown();
        auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
        Result r;
        RoutineId id = owner->StartCoroutine(AwaitTracked(r));
        ASSERT_TRUE(id);
        c.stop(owner, id);
        Frames(3);
        EXPECT_TRUE(r.seen.empty());
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(World::Get().routines().Count(), 0u);
        EXPECT_EQ(Tracked::live, 0);
    }
}

}  // namespace
}  // namespace quendra
