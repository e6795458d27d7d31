/*
 * Checks how mesh rebuilds are spread over frames when characters refresh only once per interval.
 * Characters draw their phase from a shared counter in order of creation, and the tests compare
 * rebuild counts from frame to frame to see who refreshed. The interval is static, so it has to be
 * set before the characters whose phases depend on it are created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_fixture.h"

namespace quendra::test {
namespace {

using RefreshThrottleTest = CharacterTest;

// One character per phase; returns for each frame which of them rebuilt their mesh ("ABC" / "-").
std::string RefreshPattern(const std::vector<SkeletonAnimation*>& skels, std::vector<int>& last) {
    std::string s;
    for (size_t i = 0; i < skels.size(); ++i) {
        // A changed count means a rebuild since the last call, and the new count becomes the next
        // baseline. Counts {2, 1, 1} against {1, 1, 1} give "A--".
        int now = skels[i]->meshRefreshCount();
        s += now != last[i] ? static_cast<char>('A' + i) : '-';
        last[i] = now;
    }
    return s;
}

TEST_F(RefreshThrottleTest, IntervalThreeSpreadsConsecutivePhases) {
    ASSERT_TRUE(SpineCtrl::SetIntervalFrame(3));
    std::vector<SkeletonAnimation*> skels;
    for (int i = 0; i < 3; ++i) skels.push_back(NewCharacter()->mSpAnimation.Get());
    // Starting from 0 makes the very first rebuild visible too.
    std::vector<int> last(3, 0);
    // Late update n of each: refreshes on n == 1, then when n mod 3 equals its phase.
    const char* expected[] = {"ABC", "--C", "A--", "-B-", "--C", "A--", "-B-"};
    // For example, at n = 4 the remainder is 1, so only B, with phase 1, refreshes.
    for (const char* want : expected) {
        Frames(1);
        EXPECT_EQ(RefreshPattern(skels, last), want);
    }
    EXPECT_EQ(skels[0]->mSage, 0);
    EXPECT_EQ(skels[1]->mSage, 1);
    EXPECT_EQ(skels[2]->mSage, 2);
    EXPECT_EQ(SkeletonRenderer::mStaticFrame, 3);
}

TEST_F(RefreshThrottleTest, IntervalOneRefreshesEveryFrame) {
    SkeletonAnimation* s = NewCharacter()->mSpAnimation.Get();
    Frames(5);
    EXPECT_EQ(s->meshRefreshCount(), 5);
}

TEST_F(RefreshThrottleTest, ShrinkingTheIntervalRederivesPhases) {
    ASSERT_TRUE(SpineCtrl::SetIntervalFrame(3));
    std::vector<SkeletonAnimation*> skels;
    for (int i = 0; i < 3; ++i) skels.push_back(NewCharacter()->mSpAnimation.Get());
    Frames(1);
    ASSERT_TRUE(SpineCtrl::SetIntervalFrame(2));
    // This frame lets the phases be derived again: 2 mod 2 = 0.
    Frames(1);
    EXPECT_EQ(skels[2]->mSage, 0) << "phase 2 would never match an interval of 2";
    std::vector<int> last;
    for (auto* s : skels) last.push_back(s->meshRefreshCount());
    // Two frames span one full interval, so one rebuild is due whatever the phase. The baseline is
    // taken after the new phases have settled.
    Frames(2);
    for (size_t i = 0; i < skels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skels[i]->meshRefreshCount() - last[i], 1) << "each refreshes once every two frames";
    }
}

}  // namespace
}  // namespace quendra::test
