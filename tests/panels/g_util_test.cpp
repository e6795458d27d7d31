// The script time helpers in two zones, the date pattern, the HD switch and the text check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/settings.h"
#include "framework/game_reset.h"
#include "panel_fixture.h"
#include "panels/g_util.h"
#include "panels/local_time.h"

namespace quendra::test {
namespace {

// Sets TZ for the scope (POSIX rules, so no zone database is needed) and puts it back.
class ZoneScope {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment. tzset then makes the C library read the new
    // zone.
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    // A variable that was absent is removed again, since an empty TZ is a setting of its own. The
    // closing tzset is needed so that later tests in the same process convert with the restored
    // zone.
    ~ZoneScope() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set on entry, which differs from TZ set to an empty text.
    std::optional<std::string> old_;
};

// POSIX counts offsets west of Greenwich as positive, so "-8" means eight hours ahead of universal
// time. There is no second name, hence no summer time.
constexpr const char* kUtc8 = "CST-8";
// Standard time five hours behind universal time, summer time four hours behind.
constexpr const char* kSummerZone = "EST5EDT,M3.2.0,M11.1.0";

// Converts with the zone in force at the call, so a ZoneScope has to be alive around it.
std::string Str(int64_t t) { return GUtil::ConvertTimeToStr(t, "yyyy-MM-dd HH:mm:ss"); }

TEST(GUtilTime, LocalValuesUseTheOffsetOfTheLocalEpoch) {
    struct Case {
        const char* zone;
        int64_t time;
        const char* text;  // yyyy-MM-dd HH:mm:ss
        // Thursday is 4 and Saturday is 6; no row falls on a Sunday.
        int week;
        int day;
    };
    // 1700000000 is 2023-11-14 22:13:20 UTC. Eight hours more give Wednesday the 15th at 06:13:20,
    // five hours less give Tuesday the 14th at 17:13:20, so week and day must follow the local
    // date. The last row does the same for an instant before the epoch.
    const Case cases[] = {
        {kUtc8, 0, "1970-01-01 08:00:00", 4, 1},
        {kUtc8, 1700000000, "2023-11-15 06:13:20", 3, 15},
        {kSummerZone, 0, "1969-12-31 19:00:00", 3, 31},
        {kSummerZone, 1700000000, "2023-11-14 17:13:20", 2, 14},
        // 2023-07-01 12:00 UTC is 08:00 on a summer-time clock, but the helpers keep January's
        // offset for every instant.
        {kSummerZone, 1688212800, "2023-07-01 07:00:00", 6, 1},
        {kUtc8, -86400, "1969-12-31 08:00:00", 3, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.time));
        // Declared inside the loop, so each row's zone is undone before the next one is set.
        ZoneScope zone(c.zone);
        EXPECT_EQ(Str(c.time), c.text);
        EXPECT_EQ(GUtil::ConvertToWeek(c.time), c.week);
        EXPECT_EQ(GUtil::ConvertToday(c.time), c.day);
    }
    ZoneScope zone(kUtc8);
    EXPECT_EQ(GUtil::ConvertTimeToStr(0, "yyyy-MM-dd HH:mm"), "1970-01-01 08:00");
}

TEST(GUtilTime, SubTimeTickCountsFromLocalMidnight) {
    struct Case {
        const char* zone;
        int64_t now;
        int day, hour, minute, second;
        const char* text;
    };
    // The day and clock time are added to the local midnight of `now`. 1700000000 is 06:13:20 on
    // the 15th in UTC+8, so the base is the 15th at 00:00: day 1 and hour 5 give the 16th at
    // 05:00, and day -1 with 23:59:59 gives the last second of the 14th.
    const Case cases[] = {
        {kUtc8, 1700000000, 1, 5, 0, 0, "2023-11-16 05:00:00"},
        {kUtc8, 1700000000, 0, 0, 0, 0, "2023-11-15 00:00:00"},
        {kUtc8, 1700000000, -1, 23, 59, 59, "2023-11-14 23:59:59"},
        {kSummerZone, 1688212800, 1, 5, 0, 0, "2023-07-02 05:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ZoneScope zone(c.zone);
        EXPECT_EQ(Str(GUtil::GetSubTimeTick(c.now, c.day, c.hour, c.minute, c.second)), c.text);
    }
}

TEST(GUtilTime, SubDayToTimeCountsCalendarDays) {
    struct Case {
        const char* name;
        const char* zone;
        int64_t src, des;
        int days;
    };
    // Local midnight falls at 16:00 UTC in UTC+8 and at 05:00 UTC under the summer zone's January offset.
    const int64_t utc8Midnight = 1700064000;  // 2023-11-15 16:00:00 UTC
    const int64_t summerMidnight = 1688274000;  // 2023-07-02 05:00:00 UTC
    // The count is of local midnights passed, not of elapsed time: 60 seconds across midnight make
    // 1, while 79970 seconds within a day make 0. The summer rows also pin January's offset,
    // because a summer-time clock would turn midnight an hour earlier, at 04:00 UTC, and give 0
    // and 1 instead.
    const Case cases[] = {
        {"one minute across midnight", kUtc8, utc8Midnight - 30, utc8Midnight + 30, 1},
        {"same day", kUtc8, utc8Midnight + 30, utc8Midnight + 80000, 0},
        {"backwards", kUtc8, utc8Midnight + 30, utc8Midnight - 30, -1},
        {"a week", kUtc8, utc8Midnight, utc8Midnight + 7 * 86400, 7},
        {"across midnight in summer", kSummerZone, summerMidnight - 30, summerMidnight + 30, 1},
        {"same day in summer", kSummerZone, summerMidnight + 30, summerMidnight + 86000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneScope zone(c.zone);
        EXPECT_EQ(GUtil::GetSubDayToTime(c.src, c.des), c.days);
    }
}

TEST(GUtilTime, TodayAndNowInBothZones) {
    for (const char* tz : {kUtc8, kSummerZone}) {
        SCOPED_TRACE(tz);
        ZoneScope zone(tz);
        // Taken before the call, so `now` cannot be smaller; the upper bound leaves two seconds
        // for a slow run.
        const int64_t before = std::time(nullptr);
        const int64_t now = GUtil::GetNowTime();
        const int64_t today = GUtil::GetTodayTime();
        EXPECT_GE(now, before);
        EXPECT_LE(now, before + 2);
        EXPECT_GE(now - today, 0);
        EXPECT_LT(now - today, 86400);
        // The date and the space after it take 11 characters, so the rest is the clock time.
        EXPECT_EQ(Str(today).substr(11), "00:00:00") << "local midnight";
    }
}

TEST(GUtilTime, TimeTickReadsUniversalValuesAndWrapsTo32Bits) {
    for (const char* tz : {kUtc8, kSummerZone}) {
        SCOPED_TRACE(tz);
        ZoneScope zone(tz);
        EXPECT_EQ(GUtil::GetTimeTick(1970, 1, 1, 0, 0, 0), 0);
        // This is midnight in universal time. Getting the same number in both zones shows that the
        // local offset is not applied here, unlike in the conversions to text.
        EXPECT_EQ(GUtil::GetTimeTick(2023, 11, 15, 0, 0, 0), 1700006400);
        EXPECT_EQ(GUtil::GetTimeTick(2023, 7, 1, 12, 0, 0), 1688212800) << "summer makes no difference";
        // 2100-01-01 is 4102444800, beyond 32 bits.
        EXPECT_EQ(GUtil::GetTimeTick(2100, 1, 1, 0, 0, 0), static_cast<int32_t>(4102444800LL - (1LL << 32)));
        // Months past December carry into the year.
        EXPECT_EQ(GUtil::GetTimeTick(2023, 13, 1, 0, 0, 0), GUtil::GetTimeTick(2024, 1, 1, 0, 0, 0));
    }
}

TEST(GUtilTime, ConvertTimeWritesHoursMinutesSeconds) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Hours are not carried into days, so 360000 seconds are written as 100 hours. 3725 is 3600 +
    // 2 * 60 + 5, and each part is padded to two digits.
    const Case cases[] = {{59, "00:00:59"}, {0, "00:00:00"}, {3725, "01:02:05"}, {86399, "23:59:59"},
                          {360000, "100:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(GUtil::ConvertTime(c.seconds), c.text) << c.seconds;
}

TEST(GUtilTime, DatePatterns) {
    // Tuesday 5 March 2024, 14:07:09.
    const LocalTime::Civil t{2024, 3, 5, 14, 7, 9, 2};
    struct Case {
        const char* pattern;
        const char* text;
    };
    // The number of repeated letters picks the form, so "dd" is a padded number and "ddd" a short
    // name. "h" uses the twelve-hour clock, turning 14 into 2 with PM; quoted text and a character
    // after a backslash are copied as they stand, and "%" lets a single letter act as a pattern.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
        {"yy/M/d h:m:s tt", "24/3/5 2:7:9 PM"},
        {"dddd, MMMM dd", "Tuesday, March 05"},
        {"ddd MMM yyyy", "Tue Mar 2024"},
        {"'at' HH\\h", "at 14h"},
        {"%d", "5"},
        {"HH:mm:ss.fff", "14:07:09.000"},
        {"zzz z", "+08:00 +8"},
        {"yyyy年MM月dd日", "2024年03月05日"},
    };
    // The offset is passed in seconds, 28800 here, and is what the "z" patterns print, so no
    // ZoneScope is needed.
    for (const auto& c : cases) EXPECT_EQ(LocalTime::Format(t, c.pattern, 8 * 3600), c.text) << c.pattern;
}

class GUtilHDTest : public PanelTest {
protected:
    // Changes a copy of the current profile, so the other device values of the fixture stay as
    // they are.
    void SetMemory(int mb) {
        DeviceProfile p = Application::profile();
        p.systemMemorySize = mb;
        Application::SetProfile(p);
    }
};

TEST_F(GUtilHDTest, CheckHDDecidesOnceByMemory) {
    struct Case {
        const char* name;
        int stored;
        int memoryMB;
        bool result;
        int storedAfter;
    };
    // A stored 0 means no choice yet, 1 normal and 2 HD. An existing choice is kept whatever the
    // memory and gives true even for normal; only the first decision looks at memory, where 4500
    // is just enough and 4499 stores 1 and gives false.
    const Case cases[] = {
        {"normal already chosen", 1, 8000, true, 1},
        {"HD already chosen", 2, 1024, true, 2},
        {"first time, enough memory", 0, 4500, true, 2},
        {"first time, too little memory", 0, 4499, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::SetInt(AutoResourceConst::SaveHDSTR, c.stored);
        SetMemory(c.memoryMB);
        EXPECT_EQ(GUtil::CheckHD(), c.result);
        EXPECT_EQ(Settings::GetInt(AutoResourceConst::SaveHDSTR), c.storedAfter);
    }
}

TEST_F(GUtilHDTest, SetResourceHDStoresTheChoiceAndAsksForAnHDReset) {
    Start();
    struct Case {
        const char* name;
        bool isHD;
        bool versionSupportsHD;
        bool result;
        int stored;
        bool flag;
        bool resetRequested;
    };
    // The version check only matters when HD is asked for: the normal row succeeds although the
    // check says no. A refusal leaves the setting, the flag and the reset request untouched, while
    // the normal row asks for a reset even though normal was already stored.
    const Case cases[] = {
        {"HD refused by the account bridge", true, false, false, 1, false, false},
        {"HD", true, true, true, 2, true, true},
        {"normal", false, false, true, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::SetInt(AutoResourceConst::SaveHDSTR, 1);
        AutoResourceConst::isHD = false;
        GameReset().isChangeHD = false;
        // Each row needs a fresh manager, or a reset requested by one row would still show in the
        // next. The pointer is cleared first and a frame runs between removing the old manager and
        // adding the new one.
        panels = nullptr;
        AppFacade::Instance().RemoveManager("PanelManager");
        Frames(1);
        panels = AppFacade::Instance().AddManager<PanelManager>("PanelManager");
        // The hook holds the row by reference and is replaced on every pass.
        PanelHooks::SetCheckSDKVersion([&] { return c.versionSupportsHD; });
        EXPECT_EQ(GUtil::SetResourceHD(c.isHD), c.result);
        EXPECT_EQ(Settings::GetInt(AutoResourceConst::SaveHDSTR), c.stored);
        EXPECT_EQ(AutoResourceConst::isHD, c.flag);
        EXPECT_EQ(GUtil::GetResourceHD(), c.flag);
        EXPECT_EQ(panels->IsResetGame(), c.resetRequested);
        EXPECT_EQ(GameReset().isChangeHD, c.resetRequested) << "the reset is an HD switch";
    }
}

TEST(GUtilText, IsContainChineseLooksForAnyNonAsciiCharacter) {
    struct Case {
        const char* text;
        bool result;
    };
    // Any byte above 0x7f counts, so an accented Latin letter gives true as well, and so does a
    // lone 0xff that is not valid UTF-8. 0x7f itself is still ASCII.
    const Case cases[] = {{"abc", false}, {"abcé", true}, {"", false}, {"中文", true},
                          {"~!@# 0129\t", false}, {"\x7f", false}, {"\xff", true}};
    for (const auto& c : cases) EXPECT_EQ(GUtil::IsContainChinese(c.text), c.result) << c.text;
}

}  // namespace
}  // namespace quendra::test
