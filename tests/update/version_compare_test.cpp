// The application-version check of the start-up queries.
#include <gtest/gtest.h>

#include "update/version_compare.h"

namespace quendra {
namespace {

// Checks the ordering of two dotted version strings and the forced-update decision for the same
// kind of input. Parts are compared as integers from the left, and the first difference decides,
// so "1.2.x" is older than "1.3.0" without its bad part mattering. A bad part reached before any
// difference makes the pair not comparable, which never forces an update.
TEST(VersionCompareTest, ComparesIntegerPartsInOrderMissingPartsZero) {
    struct Case {
        const char* name;
        const char* local;
        const char* published;
        // Seen from the installed side: LocalOlder means that the published version is ahead.
        VersionOrder order;
    };
    const Case cases[] = {
        {"older minor", "1.2.9", "1.3.0", VersionOrder::LocalOlder},
        {"numbers, not text", "1.10.0", "1.9.5", VersionOrder::LocalNewer},
        {"published has fewer parts", "1.2.3", "1.2", VersionOrder::LocalNewer},
        {"installed has fewer parts", "1.2", "1.2.3", VersionOrder::LocalOlder},
        {"missing part is zero", "1.2", "1.2.0", VersionOrder::Same},
        {"extra zero parts", "1.2.0.0", "1.2", VersionOrder::Same},
        {"bad part beyond the shorter", "1.2", "1.2.x", VersionOrder::NotComparable},
        {"equal", "1.0.0", "1.0.0", VersionOrder::Same},
        {"first part decides", "2.0.0", "1.9.9", VersionOrder::LocalNewer},
        {"non-integer part stops", "1.x.0", "1.3.0", VersionOrder::NotComparable},
        {"non-integer published part", "1.2.9", "1.3b.0", VersionOrder::NotComparable},
        {"decided before the bad part", "1.2.x", "1.3.0", VersionOrder::LocalOlder},
        {"empty part", "1..2", "1.1.2", VersionOrder::NotComparable},
        {"empty version", "", "1.0", VersionOrder::NotComparable},
        {"beyond int", "99999999999.0", "1.0", VersionOrder::NotComparable},
        {"blank inside", "1. 2", "1.3", VersionOrder::NotComparable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareAppVersion(c.local, c.published), c.order);
    }
}

// Both conditions must hold: the installed version is older and the flag is exactly 1. A flag of 2
// does not force, and neither does "x.1.0", which cannot be compared at all.
TEST(VersionCompareTest, OnlyAnOlderInstallWithTheFlagOneMustUpdate) {
    struct Case {
        const char* local;
        const char* published;
        int isForce;
        bool forced;
    };
    const Case cases[] = {
        {"1.2.9", "1.3.0", 1, true},   {"1.2.9", "1.3.0", 0, false}, {"1.2.9", "1.3.0", 2, false},
        {"1.10.0", "1.9.5", 1, false}, {"1.2.3", "1.2", 1, false},   {"x.1.0", "2.0.0", 1, false},
        {"1.2", "1.2.3", 1, true},     {"1.2", "1.2.3", 0, false},   {"1.2", "1.2.0", 1, false},
    };
    for (const auto& c : cases) {
        // These cases have no name, so the trace is put together from their inputs.
        SCOPED_TRACE(std::string(c.local) + " vs " + c.published + " force " + std::to_string(c.isForce));
        EXPECT_EQ(NeedsForcedUpdate(c.local, c.published, c.isForce), c.forced);
    }
}

}  // namespace
}  // namespace quendra
