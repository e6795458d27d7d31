// The hand-off: work in flight, the frame loop's wait on it, and posted functions.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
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

}  // namespace
}  // namespace quendra::test
