// The calendar arithmetic of the script time helpers. Every conversion goes through one local
// epoch: 1 January 1970 00:00 moved by the offset the device's zone had on that date. That one
// offset is applied to every instant, in summer time too, so a timestamp's local values are
// those of timestamp + offset read on a plain calendar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quendra::LocalTime {

struct Civil {
    int64_t year = 1970;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 Sunday … 6 Saturday
};

// Seconds east of universal time in force at 1970-01-01 00:00 UTC in the device's current zone
// (the TZ setting is read again on every call).
int64_t EpochOffset();

// The calendar values of `seconds` after 1970-01-01 00:00 (no zone).
Civil FromSeconds(int64_t seconds);
// Seconds from 1970-01-01 00:00 to the calendar values: months outside 1..12 carry into the
// year; days, hours, minutes and seconds simply add on (day 0 is the last of the month before).
int64_t ToSeconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);

// The local calendar values of a timestamp: local epoch + `time` seconds.
Civil ToLocal(int64_t time);
// Whole days from the local epoch's date to the local date of `time`.
int64_t LocalDay(int64_t time);

// A custom date pattern: yyyy, yy, y, MMMM, MMM, MM, M, dddd, ddd, dd, d, HH, H, hh, h, mm, m,
// ss, s, f… (zeros: times are whole seconds), F… (nothing), tt, t, zzz, zz, z (the offset),
// 'quoted' and "quoted" text, \x and %x; every other character stands for itself.
std::string Format(const Civil& c, std::string_view pattern, int64_t offsetSeconds);

// The low 32 bits, as the scripts' 32-bit integers wrap.
constexpr int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace quendra::LocalTime
