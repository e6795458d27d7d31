// The hand-off: work in flight, the frame loop's wait on it, and posted functions.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/hand_off.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

namespace quendra::test {
namespace {

using namespace std::chrono_literals;
using Clock = HandOff::Clock;

class HandOffTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(WaitForIdleWorkers()) << "work of an earlier test is still in flight";
        HandOff::Reset();
        base = HandOff::outstanding();
    }
    int base = 0;
};

TEST_F(HandOffTest, WorkCountsUntilItIsDoneOnce) {
    {
        HandOff::Work a;
        EXPECT_EQ(HandOff::outstanding(), base + 1);
        HandOff::Work b = std::move(a);
        EXPECT_FALSE(a.active());
        EXPECT_EQ(HandOff::outstanding(), base + 1) << "a move hands the count on";
        b.Done();
        b.Done();
        EXPECT_EQ(HandOff::outstanding(), base);
        HandOff::Work c;
        c = HandOff::Work();
        EXPECT_EQ(HandOff::outstanding(), base + 1) << "assignment ends the work it replaces";
    }
    EXPECT_EQ(HandOff::outstanding(), base);
}

TEST_F(HandOffTest, ReleasedWorkEndsItsCountWithoutAWakeUp) {
    HandOff::Work other;
    HandOff::Work a;
    a.Release();
    a.Release();
    a.Done();
    EXPECT_FALSE(a.active());
    EXPECT_EQ(HandOff::outstanding(), base + 1);
    EXPECT_FALSE(HandOff::WaitForResults(Clock::now())) << "a release is no result to wake for";
    HandOff::Work b;
    b.Done();
    EXPECT_TRUE(HandOff::WaitForResults(Clock::now())) << "Done still wakes";
}

TEST_F(HandOffTest, TheWaitBlocksOnlyWhileWorkIsInFlight) {
    // Nothing in flight: no wait at all, however far the deadline.
    (void)HandOff::WaitForResults(Clock::now());
    EXPECT_FALSE(HandOff::WaitForResults(Clock::now() + 1h));

    // In flight with nothing reported: the deadline ends the wait.
    HandOff::Work idle;
    EXPECT_FALSE(HandOff::WaitForResults(Clock::now() + 5ms));

    // A result from another thread ends it early (the deadline is far beyond any test's limit).
    HandOff::Work job;
    std::thread worker([w = std::move(job)]() mutable {
        std::this_thread::sleep_for(10ms);
        w.Done();
    });
    EXPECT_TRUE(HandOff::WaitForResults(Clock::now() + 1h));
    worker.join();

    // A notification that came before the wait is not lost, and is taken only once.
    HandOff::Notify();
    EXPECT_TRUE(HandOff::WaitForResults(Clock::now() + 1h));
    EXPECT_FALSE(HandOff::WaitForResults(Clock::now() + 5ms));
}

// A watch alone (an open connection nobody asked anything) pauses the wait instead of sleeping to
// its deadline; next to awaited work it changes nothing, and its end still wakes the wait.
TEST_F(HandOffTest, WatchesAlonePauseTheWaitAndAwaitedWorkStillBlocksIt) {
    (void)HandOff::WaitForResults(Clock::now());
    {
        // A pause, not the 20 s to the deadline (the bound is generous: it tells a pause from a
        // sleep, not how fast the machine is).
        auto paused = [] {
            const auto start = Clock::now();
            const bool woke = HandOff::WaitForResults(start + 20s);
            return !woke && Clock::now() - start < 10s;
        };
        HandOff::Work watch(HandOff::kWatch);
        EXPECT_TRUE(paused());
        HandOff::Work moved = std::move(watch);
        EXPECT_TRUE(paused()) << "a moved watch is still a watch";

        HandOff::Work job;
        std::thread worker([w = std::move(job)]() mutable {
            std::this_thread::sleep_for(20ms);
            w.Done();
        });
        EXPECT_TRUE(HandOff::WaitForResults(Clock::now() + 1h)) << "awaited work blocks until its result";
        worker.join();
        EXPECT_FALSE(HandOff::WaitForResults(Clock::now() + 1h));
    }
    EXPECT_TRUE(HandOff::WaitForResults(Clock::now())) << "a watch's end wakes like any work's";
    EXPECT_FALSE(HandOff::WaitForResults(Clock::now() + 1h)) << "nothing in flight";
}

TEST_F(HandOffTest, PostedFunctionsRunAtTheStartOfTheNextFrameInOrder) {
    std::vector<std::string> seen;
    std::thread poster([&] {
        HandOff::Post([&] { seen.push_back("first"); });
        HandOff::Post([&] {
            seen.push_back("second");
            // Posted while draining: it waits for the next frame.
            HandOff::Post([&] { seen.push_back("later"); });
        });
    });
    poster.join();
    EXPECT_TRUE(seen.empty());
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "later"}));
}

TEST_F(HandOffTest, AThrowingPostIsLoggedAndTheRestStillRun) {
    LogCapture log;
    bool ran = false;
    HandOff::Post([] { throw std::runtime_error("bad result"); });
    HandOff::Post([&] { ran = true; });
    Frames(1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.ContainsPart("hand-off: bad result"));
}

TEST_F(HandOffTest, AChannelDrainsOncePerFrameHoweverOftenItIsSignalled) {
    std::mutex lock;
    std::vector<int> results;  // the producer's own queue
    std::vector<std::vector<int>> drains;
    HandOff::Channel channel([&] {
        std::lock_guard guard(lock);
        drains.push_back(std::exchange(results, {}));
    });
    auto produce = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            {
                std::lock_guard guard(lock);
                results.push_back(i);
            }
            channel.Signal();
        }
    };
    std::thread producer(produce, 0, 1000);
    producer.join();
    EXPECT_TRUE(drains.empty()) << "nothing runs before the frame";
    EXPECT_TRUE(HandOff::WaitForResults(Clock::now())) << "a signal wakes the frame loop";
    Frames(1);
    ASSERT_EQ(drains.size(), 1u);
    EXPECT_EQ(drains[0].size(), 1000u);
    EXPECT_EQ(drains[0].front(), 0);
    EXPECT_EQ(drains[0].back(), 999);

    // Nothing signalled: the next frame does not drain.
    Frames(1);
    EXPECT_EQ(drains.size(), 1u);

    // Signalled again after its drain: drained again.
    produce(1000, 1001);
    Frames(1);
    ASSERT_EQ(drains.size(), 2u);
    EXPECT_EQ(drains[1], std::vector<int>{1000});
}

TEST_F(HandOffTest, AChannelSignalledWhileDrainingDrainsNextFrame) {
    int drains = 0;
    HandOff::Channel* self = nullptr;
    HandOff::Channel channel([&] {
        if (++drains == 1) self->Signal();
    });
    self = &channel;
    channel.Signal();
    Frames(1);
    EXPECT_EQ(drains, 1);
    EXPECT_TRUE(channel.pending());
    Frames(1);
    EXPECT_EQ(drains, 2);
    EXPECT_FALSE(channel.pending());
}

TEST_F(HandOffTest, AQuietSignalLeavesTheWaitAloneUntilOneWakes) {
    int drains = 0;
    HandOff::Channel channel([&] { ++drains; });
    HandOff::Work inFlight;
    channel.Signal(false);
    EXPECT_FALSE(HandOff::WaitForResults(Clock::now() + 5ms)) << "a quiet signal ended the wait";
    // Already queued quietly: a waking signal must still wake, once.
    channel.Signal(true);
    EXPECT_TRUE(HandOff::WaitForResults(Clock::now() + 1h));
    channel.Signal(true);
    EXPECT_FALSE(HandOff::WaitForResults(Clock::now() + 5ms));
    Frames(1);
    EXPECT_EQ(drains, 1);
    // After its drain the channel wakes anew.
    channel.Signal(true);
    EXPECT_TRUE(HandOff::WaitForResults(Clock::now() + 1h));
    Frames(1);
    EXPECT_EQ(drains, 2);
}

TEST_F(HandOffTest, AClosedChannelDoesNotDrainAndAResetOneDrainsAgain) {
    int drains = 0;
    {
        HandOff::Channel closed([&] { ++drains; });
        closed.Signal();
    }
    Frames(1);
    EXPECT_EQ(drains, 0) << "a drain queued before the channel went must not run";

    // Reset drops the queued drain; the channel must not stay marked as queued for good.
    HandOff::Channel channel([&] { ++drains; });
    channel.Signal();
    HandOff::Reset();
    EXPECT_FALSE(channel.pending());
    Frames(1);
    EXPECT_EQ(drains, 0);
    channel.Signal();
    Frames(1);
    EXPECT_EQ(drains, 1);
}

}  // namespace
}  // namespace quendra::test
