// Local-epoch calendar arithmetic and the date pattern.
#include "panels/local_time.h"

#include <time.h>

#include <array>
#include <cstdlib>
#include <limits>

namespace quendra::LocalTime {
namespace {

constexpr int64_t kDay = 86400;

// Division rounding down, where C++ rounds toward zero. The correction applies only with a
// remainder and differing signs: -1 / 86400 is 0 and becomes -1, while -86400 / 86400 stays -1.
// Times before 1970 need this to land on the right day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Proleptic Gregorian days since 1970-01-01, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, which puts the leap day at the very end; January and
    // February belong to the year before.
    y -= m <= 2;
    // The Gregorian calendar repeats every 400 years, or 146097 days. The -399 makes the division
    // round down for negative years, keeping yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. (153 * n + 2) / 5 gives the days before the nth month after March: April
    // is n = 1, and 155 / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 counted from 1 March of year 0. For that date era is
    // 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. On the last day of an era, doe = 146096
    // becomes 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: doy 31 gives 157 / 153 = 1, April, and the next
    // line makes it day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year that the March-based count took from them.
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// Timestamps come from scripts: keep the sum inside 64 bits instead of overflowing.
int64_t AddClamped(int64_t a, int64_t b) {
    int64_t r;
    // A sum can overflow only when both terms have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The width counts digits only, so -5 at width 2 is "-05". Longer numbers are not cut.
std::string Padded(int64_t v, size_t width) {
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// For 28800 the counts 1, 2 and 3 give "+8", "+08" and "+08:00". The sign is taken first and the
// rest works on the magnitude, so -12600 gives "-03:30".
std::string Offset(int64_t seconds, size_t count) {
    std::string sign = seconds < 0 ? "-" : "+";
    int64_t a = std::llabs(seconds);
    if (count == 1) return sign + std::to_string(a / 3600);
    if (count == 2) return sign + Padded(a / 3600, 2);
    return sign + Padded(a / 3600, 2) + ":" + Padded(a / 60 % 60, 2);
}

void AppendField(std::string& out, char c, size_t n, const Civil& t, int64_t offset) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    switch (c) {
        case 'y':
            if (n <= 2) {
                // The added 100 keeps the two-digit year non-negative for years below zero: -5
                // gives 95. For 2007, y prints "7" and yy prints "07".
                out += Padded(static_cast<int64_t>((t.year % 100 + 100) % 100), n);
            } else {
                out += Padded(t.year, n);
            }
            break;
        case 'M':
            if (n <= 2)
                out += Padded(t.month, n);
            else
                out += n == 3 ? std::string(kMonths[static_cast<size_t>(t.month - 1)]).substr(0, 3)
                              : kMonths[static_cast<size_t>(t.month - 1)];
            break;
        case 'd':
            if (n <= 2)
                out += Padded(t.day, n);
            else
                out += n == 3 ? std::string(kDays[static_cast<size_t>(t.weekday)]).substr(0, 3)
                              : kDays[static_cast<size_t>(t.weekday)];
            break;
        // Runs longer than two letters count as two, so HHHH prints 7 as "07".
        case 'H': out += Padded(t.hour, std::min<size_t>(n, 2)); break;
        case 'h': out += Padded(hour12, std::min<size_t>(n, 2)); break;
        case 'm': out += Padded(t.minute, std::min<size_t>(n, 2)); break;
        case 's': out += Padded(t.second, std::min<size_t>(n, 2)); break;
        case 'f': out.append(n, '0'); break;
        case 'F': break;
        case 't': out += n == 1 ? (t.hour < 12 ? "A" : "P") : (t.hour < 12 ? "AM" : "PM"); break;
        case 'z': out += Offset(offset, std::min<size_t>(n, 3)); break;
        default: out.append(n, c); break;
    }
}

// These letters must match the cases of AppendField; one missing here would be copied as plain
// text by Format.
bool IsField(char c) { return std::string_view("yMdHhmsfFtz").find(c) != std::string_view::npos; }

}  // namespace

int64_t EpochOffset() {
    // localtime_r is not required to reread the TZ setting, so a zone change could otherwise go
    // unnoticed.
    tzset();
    time_t zero = 0;
    struct tm local {};
    if (!localtime_r(&zero, &local)) return 0;
    return local.tm_gmtoff;
}

Civil FromSeconds(int64_t seconds) {
    Civil c;
    // Rounding down keeps rest within 0..86399. For -1 the day is -1 and rest is 86399, which is
    // 1969-12-31 23:59:59.
    const int64_t days = FloorDiv(seconds, kDay);
    const int64_t rest = seconds - days * kDay;
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    // Day 0 was a Thursday, hence the 4; the second modulo keeps days before 1970 within 0..6.
    c.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    return c;
}

int64_t ToSeconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    // Month 14 carries one year and becomes 2; month 0 carries -1 and becomes 12 of the year
    // before.
    const int64_t carry = FloorDiv(month - 1, 12);
    const auto m = static_cast<unsigned>(month - 1 - carry * 12 + 1);
    // Only the first of the month goes through the calendar, and the day is added as a plain
    // count, so days outside the month need no special case.
    const int64_t days = DaysFromCivil(year + carry, m, 1) + (day - 1);
    return days * kDay + hour * 3600 + minute * 60 + second;
}

Civil ToLocal(int64_t time) { return FromSeconds(AddClamped(time, EpochOffset())); }

int64_t LocalDay(int64_t time) { return FloorDiv(AddClamped(time, EpochOffset()), kDay); }

std::string Format(const Civil& c, std::string_view pattern, int64_t offsetSeconds) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        if (ch == '\'' || ch == '"') {
            size_t end = pattern.find(ch, i + 1);
            // An unclosed quote takes the rest of the pattern as text; i then moves past the end
            // and the loop stops.
            if (end == std::string_view::npos) end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (ch == '\\') {
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
        } else if (ch == '%') {
            // A single field letter, as a one-letter pattern would mean it.
            if (i + 1 < pattern.size()) {
                if (IsField(pattern[i + 1]))
                    AppendField(out, pattern[i + 1], 1, c, offsetSeconds);
                else
                    out += pattern[i + 1];
            }
            i += 2;
        } else if (IsField(ch)) {
            // The whole run of one letter forms a single field, so "yyyy-MM" is a run of four, a
            // plain dash and a run of two.
            size_t n = 1;
            while (i + n < pattern.size() && pattern[i + n] == ch) ++n;
            AppendField(out, ch, n, c, offsetSeconds);
            i += n;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

}  // namespace quendra::LocalTime
