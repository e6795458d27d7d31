// Script time helpers, the HD switch and UI helpers.
#include "panels/g_util.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_tweener.h"
#include "framework/facade.h"
#include "net/net_work_panel_ui.h"
#include "panels/local_time.h"
#include "panels/panel_hooks.h"
#include "panels/panel_manager.h"
#include "resources/auto_resource_const.h"

namespace quendra {
namespace {

using LocalTime::Wrap32;

// Whole seconds from the system clock, so GetTodayTime and GetNowTime follow any change of the
// device's time.
int64_t UnixNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Pads to at least two digits and puts the sign in front of the padding: 5 gives "05", -5 gives
// "-05", 100 stays "100". The magnitude is taken in unsigned arithmetic because negating the
// smallest int64_t would overflow.
std::string TwoDigits(int64_t v) {
    std::string digits = std::to_string(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

std::string GUtil::ConvertTimeToStr(int64_t time, std::string_view format) {
    // Format gets the same offset that ToLocal applied, so a z field in the pattern agrees with
    // the printed hour.
    return LocalTime::Format(LocalTime::ToLocal(time), format, LocalTime::EpochOffset());
}

int32_t GUtil::GetTodayTime() {
    const int64_t now = UnixNow();
    // LocalDay counts midnights on the local calendar; subtracting the offset turns the last one
    // back into a timestamp. With an offset of 28800 and now = 100000, the local time is 128800,
    // the day is 1, and the result is 86400 - 28800 = 57600.
    return Wrap32(LocalTime::LocalDay(now) * 86400 - LocalTime::EpochOffset());
}

int32_t GUtil::GetNowTime() { return Wrap32(UnixNow()); }

int32_t GUtil::ConvertToWeek(int64_t time) { return LocalTime::ToLocal(time).weekday; }

int32_t GUtil::ConvertToday(int64_t time) { return LocalTime::ToLocal(time).day; }

int32_t GUtil::GetTimeTick(int year, int month, int day, int hour, int minute, int second) {
    // Universal values moved to local time and measured from the local epoch: the one offset cancels.
    return Wrap32(LocalTime::ToSeconds(year, month, day, hour, minute, second));
}

// Takes the seconds already elapsed in the local day off nowTime, then adds the requested amounts.
// With offset 0, nowTime 100000 is 03:46:40 on day 1, so day = 1 gives 100000 + 86400 - 13600 =
// 172800, the next midnight.
int32_t GUtil::GetSubTimeTick(int64_t nowTime, int day, int hour, int minute, int second) {
    const LocalTime::Civil c = LocalTime::ToLocal(nowTime);
    // In 32-bit arithmetic from the low bits of nowTime, wrapping as the scripts' integers do.
    uint32_t r = static_cast<uint32_t>(static_cast<uint64_t>(nowTime));
    // Negative arguments work too: their unsigned form wraps modulo 2^32, and so does the sum.
    r += static_cast<uint32_t>(day) * 86400u + static_cast<uint32_t>(hour) * 3600u +
         static_cast<uint32_t>(minute) * 60u + static_cast<uint32_t>(second);
    r -= static_cast<uint32_t>(c.hour * 3600 + c.minute * 60 + c.second);
    return static_cast<int32_t>(r);
}

std::string GUtil::ConvertTime(int64_t time) {
    // 3725 splits into 1, 62 % 60 = 2 and 5, giving "01:02:05".
    return TwoDigits(time / 3600) + ":" + TwoDigits(time / 60 % 60) + ":" + TwoDigits(time % 60);
}

// Compares dates, not elapsed time: two instants a minute apart on either side of local midnight
// are 1 day apart, and an earlier desTime gives a negative count.
int32_t GUtil::GetSubDayToTime(int64_t srcTime, int64_t desTime) {
    return Wrap32(LocalTime::LocalDay(desTime) - LocalTime::LocalDay(srcTime));
}

bool GUtil::CheckHD() {
    // 0 stands for no choice yet, 1 for HD off and 2 for HD on, so a stored refusal of HD also
    // answers true.
    if (Settings::GetInt(AutoResourceConst::SaveHDSTR, 0) != 0) return true;
    const bool hd = AutoResourceConst::CheckMemory();
    Settings::SetInt(AutoResourceConst::SaveHDSTR, hd ? 2 : 1);
    return hd;
}

bool GUtil::SetResourceHD(bool isHD) {
    if (isHD) {
        // Must come before the writes, so that a refusal leaves both the stored choice and the
        // running flag as they were.
        if (!PanelHooks::CheckSDKVersion()) return false;
        Settings::SetInt(AutoResourceConst::SaveHDSTR, 2);
        AutoResourceConst::isHD = true;
    } else {
        Settings::SetInt(AutoResourceConst::SaveHDSTR, 1);
        AutoResourceConst::isHD = false;
    }
    // The choice is stored before the reset is requested. Without a PanelManager the call still
    // returns true, since the setting has been written.
    if (auto* panels = AppFacade::Instance().GetManager<PanelManager>("PanelManager"))
        panels->WillResetGame(true);
    else
        Log::Error("SetResourceHD: no PanelManager to restart the game; the choice applies at the next start");
    return true;
}

bool GUtil::GetResourceHD() { return AutoResourceConst::isHD; }

void GUtil::SetUIScrollViewDrag(UIDragScrollView* drag, UIScrollView* scrollView) {
    if (drag) drag->scrollView = scrollView;
}

bool GUtil::BindLuaFunction2EventDelegate(Component* owner, LuaFunction func) {
    // A null owner fails both casts and ends as false, like a component of another kind.
    EventDelegateList* list = nullptr;
    if (auto* slider = dynamic_cast<UISlider*>(owner)) list = &slider->onChange;
    if (auto* tweener = dynamic_cast<UITweener*>(owner)) list = &tweener->onFinished;
    if (!list || func.IsNull()) return false;
    // The callback holds its own LuaFunction and tests it on each event, so a reference released
    // later makes the event do nothing.
    list->Add([func] {
        if (!func.IsNull()) (void)func.Call();
    });
    return true;
}

bool GUtil::NetWorkIsShow() { return NetWorkPanelUI::isShow(); }

// Any character outside ASCII counts, not just Chinese: "é" is the bytes C3 A9 and gives true.
// Empty text gives false.
bool GUtil::IsContainChinese(std::string_view text) {
    // UTF-8 turns every character beyond ASCII into bytes of 0x80 and above, and so does UTF-16
    // into units of 128 and above (an undecodable byte becomes U+FFFD): the two tests agree.
    for (unsigned char b : text)
        if (b >= 0x80) return true;
    return false;
}

Ray GUtil::ScreenPointToRay(const UICamera& camera, Vector2 point) { return camera.ScreenPointToRay(point); }

int GUtil::VisibleWidth() { return UIRoot::visibleWidth; }
int GUtil::VisibleHeight() { return UIRoot::visibleHeight; }

}  // namespace quendra
