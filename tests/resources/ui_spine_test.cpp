/*
 * Tests the asynchronous requests for interface skeletons. Each request joins a queue kept under
 * its name, a worker opens the bundle, and later frames build the character and run the callback.
 * The tests therefore issue requests and then run frames until a callback has fired or the queues
 * are empty. A request leaves its queue when it is over, whether it succeeded or failed.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "resources/resource_fixture.h"
#include "skeleton/hero_skeleton.h"

namespace quendra::test {
namespace {

class UISpineTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        Bundle("Hero", {{"Hero_SkeletonData.skel.json", HeroSkeletonJson().dump()},
                        {"Hero_home_SkeletonData.skel.json", HeroSkeletonJson().dump()},
                        {"Hero.png", Png(2, 2)}});
        // Packs correctly but has no NoData_SkeletonData, so a request for it fails after the
        // bundle has opened, not before.
        Bundle("NoData", {{"NoData.png", Png(2, 2)}});
        Pack();
        mgr = Manager();
    }
    // File loads finish on a worker: frames run until `done`, within a real-time limit.
    void RunUntil(const std::function<bool()>& done) { EXPECT_TRUE(FramesUntil(done, 20, 0.05)); }
    AutoResourcePool& pool() { return mgr->pool(); }
    AutoResourceManager* mgr = nullptr;
};

TEST_F(UISpineTest, RequestsForOneNameRunOneAfterTheOther) {
    std::vector<std::string> events;
    std::vector<GameObject*> characters;
    auto record = [&](const char* tag) {
        // `tag` is captured by value because it is a parameter of `record`, which has returned
        // long before the callback runs. The other captures are locals of the test and outlive the
        // frames run below.
        return [&, tag](Component* c) {
            events.push_back(tag);
            characters.push_back(c ? c->gameObject() : nullptr);
            // The next request must not have started loading before this callback ran.
            events.push_back(std::string("queue ") + std::to_string(pool().LoadUISpineQueue().at("Hero").size()));
        };
    };
    mgr->GetUISpine("Hero", record("first"));
    mgr->GetUISpine("Hero", record("second"));
    EXPECT_EQ(pool().LoadUISpineQueue().at("Hero").size(), 2u);
    RunUntil([&] { return characters.size() == 2; });
    // A request stays in the queue while its own callback runs, so the first callback sees 2
    // entries and the second sees 1.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "queue 2", "second", "queue 1"}));
    ASSERT_EQ(characters.size(), 2u);
    ASSERT_TRUE(characters[0] && characters[1]);
    EXPECT_NE(characters[0], characters[1]) << "each callback gets its own character";
    EXPECT_TRUE(pool().LoadUISpineQueue().empty());
    EXPECT_TRUE(pool().CacheMemoryResideRes().empty()) << "interface skeletons are not cached";
    auto* anim = characters[0]->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim);
    EXPECT_FALSE(anim->skeletonDataAsset->unloaded()) << "the bundle goes, the character's assets stay";
}

TEST_F(UISpineTest, BuildWaitsAFifthOfASecond) {
    // Negative means not built yet, since any clock reading from zero up is a valid build time.
    double builtAt = -1;
    mgr->GetUISpine("Hero", [&](Component*) { builtAt = Time::time(); });
    RunUntil([&] { return builtAt >= 0; });
    // The 1e-9 allows for rounding when frame steps of 0.05 s add up to 0.2 s.
    EXPECT_GE(builtAt, 0.2 - 1e-9);
}

// The bundle holds both Hero_SkeletonData and Hero_home_SkeletonData made from the same JSON, so
// only the asset's name shows which one was picked.
TEST_F(UISpineTest, HomeVariantUsesTheHomeSkeletonData) {
    Component* got = nullptr;
    mgr->GetHomeUISpine("Hero", [&](Component* c) { got = c; });
    RunUntil([&] { return got != nullptr; });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->gameObject()->GetComponent<SkeletonAnimation>()->skeletonDataAsset->name, "Hero_home_SkeletonData");
}

TEST_F(UISpineTest, FailedLoadsNeverCallBackAndTheNextRequestStarts) {
    struct Case {
        const char* name;
        const char* bundle;
    };
    const Case cases[] = {{"bundle missing", "Ghost"}, {"skeleton data missing", "NoData"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int failedCalls = 0;
        Component* next = nullptr;
        mgr->GetUISpine(c.bundle, [&](Component*) { ++failedCalls; });
        // A second request under the same name checks that a failure hands the queue on, not just
        // that it stays silent.
        mgr->GetUISpine(c.bundle, [&](Component*) { ++failedCalls; });
        mgr->GetUISpine("Hero", [&](Component* ch) { next = ch; });
        // Both conditions are needed: Hero may finish while the second failing request is still
        // queued.
        RunUntil([&] { return next != nullptr && pool().LoadUISpineQueue().empty(); });
        EXPECT_EQ(failedCalls, 0);
        EXPECT_TRUE(next);
        EXPECT_TRUE(pool().LoadUISpineQueue().empty());
    }
}

TEST_F(UISpineTest, EveryTenthRequestClearsMemoryFirst) {
    // Compared against a baseline, so clears made during set-up do not count.
    const int before = memoryClears;
    for (int i = 1; i <= 9; ++i) mgr->GetUISpine("Ghost", {});
    EXPECT_EQ(memoryClears, before);
    // No frames have run, so the counter goes up when a request is made, not when it loads. The
    // tenth request clears memory and resets the counter to 0, and ten more bring the second
    // clear.
    EXPECT_EQ(pool().lastCacheSize(), 9);
    mgr->GetUISpine("Ghost", {});
    EXPECT_EQ(memoryClears, before + 1);
    EXPECT_EQ(pool().lastCacheSize(), 0);
    for (int i = 0; i < 10; ++i) mgr->GetUISpine("Ghost", {});
    EXPECT_EQ(memoryClears, before + 2);
}

TEST_F(UISpineTest, ADestroyedManagerDropsItsRequests) {
    int calls = 0;
    mgr->GetUISpine("Hero", [&](Component*) { ++calls; });
    World::Get().Destroy(mgr->gameObject());
    // Past the bundle's opening and the build's fifth of a second: a live request would have called.
    ASSERT_TRUE(WaitForIdleWorkers());
    // Ten steps of 0.05 s make half a second, well over the 0.2 s build delay.
    Frames(10, 0.05);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace quendra::test
