// GUtil: the scripts' time conversions between server timestamps and local calendar values (see
// local_time.h for the one local epoch they share), the HD setting, and a few UI and network
// indicator helpers. Timestamps come in as 64-bit seconds and go out as 32-bit ones, wrapping
// beyond that range. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/lua/lua_value.h"

namespace quendra {

class Component;
class UICamera;
class UIDragScrollView;
class UIScrollView;

struct GUtil {
    static std::string ConvertTimeToStr(int64_t time, std::string_view format);
    // Seconds from the local epoch to today's local midnight.
    static int32_t GetTodayTime();
    // Seconds from the local epoch to now: the current Unix time.
    static int32_t GetNowTime();
    static int32_t ConvertToWeek(int64_t time);  // 0 Sunday … 6 Saturday
    static int32_t ConvertToday(int64_t time);   // day of the month
    // The calendar values read as universal time, as a timestamp.
    static int32_t GetTimeTick(int year, int month, int day, int hour, int minute, int second);
    // Local midnight of `nowTime`'s day plus the given days, hours, minutes and seconds.
    static int32_t GetSubTimeTick(int64_t nowTime, int day, int hour, int minute, int second);
    // A duration as hours:minutes:seconds, the hours not reduced modulo 24 (360000 -> "100:00:00").
    static std::string ConvertTime(int64_t time);
    // Whole local calendar days from `srcTime`'s date to `desTime`'s.
    static int32_t GetSubDayToTime(int64_t srcTime, int64_t desTime);

    // True when an HD choice is stored, or when HD has just been chosen for a device with enough memory.
    static bool CheckHD();
    // Stores the choice and asks for a game reset as an HD switch; false (nothing changed) when HD
    // is asked for and the account bridge says this version cannot have it.
    static bool SetResourceHD(bool isHD);
    static bool GetResourceHD();

    static void SetUIScrollViewDrag(UIDragScrollView* drag, UIScrollView* scrollView);
    // Adds a callback calling `func` (while its reference lives) to the event list of `owner`: a
    // slider's changes or a tweener's finish. False for any other component.
    static bool BindLuaFunction2EventDelegate(Component* owner, LuaFunction func);
    static bool NetWorkIsShow();
    // Whether any UTF-16 code unit of the text is 128 or more (any character beyond ASCII).
    static bool IsContainChinese(std::string_view text);
    static std::string AnalysisCDN() { return {}; }
    static Ray ScreenPointToRay(const UICamera& camera, Vector2 point);
    static int VisibleWidth();
    static int VisibleHeight();
};

}  // namespace quendra
