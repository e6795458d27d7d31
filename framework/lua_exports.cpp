// Script exports of the framework: constants, the start-up entry and the timer.
#include "framework/exports.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/lua/binding.h"
#include "framework/app_const.h"
#include "framework/manager_name.h"
#include "framework/noti_const.h"
#include "framework/timer_manager.h"
#include "framework/util.h"

namespace quendra {
namespace {
// Registers the framework with the script engine: constants under "Quendra", a timer entry type,
// and the timer manager. Constants are handed over as getter lambdas, not as fixed values. The
// empty tag structs carry no data; they give Class a distinct type for each group of constants.
// Timer entries reach scripts as ScriptTimerInfo handles, and the TimerManager bindings unwrap
// those to the shared TimerInfo underneath.
struct ManagerNameTag {};
struct NotiConstTag {};
struct ProtocalTag {};

// What a script holds instead of the TimerInfo itself. Copying the handle copies only the pointer,
// so a tick or stop flag set through one copy is seen through the others and by whoever else
// shares the entry.
struct ScriptTimerInfo {
    // The accessors below dereference this without a check. New, the one place here that builds a
    // handle, fills it with make_shared, so it is not null.
    std::shared_ptr<TimerInfo> info;
};
}  // namespace

// A property given one lambda has only a getter; a second lambda adds a setter. To let scripts
// change a value, add that setter here, not just a mutable field on the C++ side.
void open_framework(LuaState& L) {
    // The setters (Url, UserId, SocketPort, SocketAddress, GameNotice) write the C++ statics
    // themselves, so native code reading those statics sees what a script assigned. Url is
    // returned by value: changing the returned list leaves AppConst::Url as it was, and a script
    // has to assign a whole list back. CopyFiles is likewise copied into a new vector and has no
    // setter.
    Class<AppConst>(L, "Quendra", "AppConst")
        .staticProperty("isHD", [] { return AppConst::isHD; })
        .staticProperty("DebugMode", [] { return AppConst::DebugMode; })
        .staticProperty("LuaByteMode", [] { return AppConst::LuaByteMode; })
        .staticProperty("LuaBundleMode", [] { return AppConst::LuaBundleMode; })
        .staticProperty("UpdateMode", [] { return AppConst::UpdateMode; })
        .staticProperty("Version", [] { return AppConst::Version; })
        .staticProperty("ExampleMode", [] { return AppConst::ExampleMode; })
        .staticProperty("TimerInterval", [] { return AppConst::TimerInterval; })
        .staticProperty("GameFrameRate", [] { return AppConst::GameFrameRate; })
        .staticProperty("AppName", [] { return std::string(AppConst::AppName); })
        .staticProperty("DataName", [] { return std::string(AppConst::DataName); })
        .staticProperty("LuaTempDir", [] { return std::string(AppConst::LuaTempDir); })
        .staticProperty("ExtName", [] { return std::string(AppConst::ExtName); })
        .staticProperty("AppPrefix", [] { return std::string(AppConst::AppPrefix); })
        .staticProperty("FirstURL", [] { return AppConst::FirstURL(); })
        .staticProperty("FrameworkRoot", [] { return AppConst::FrameworkRoot(); })
        .staticProperty("Url", [] { return AppConst::Url; }, [](std::vector<std::string> v) { AppConst::Url = std::move(v); })
        .staticProperty("UserId", [] { return AppConst::UserId; }, [](std::string v) { AppConst::UserId = std::move(v); })
        .staticProperty("SocketPort", [] { return AppConst::SocketPort; }, [](int v) { AppConst::SocketPort = v; })
        .staticProperty("SocketAddress", [] { return AppConst::SocketAddress; },
                        [](std::string v) { AppConst::SocketAddress = std::move(v); })
        .staticProperty("GameNotice", [] { return AppConst::GameNotice; },
                        [](std::string v) { AppConst::GameNotice = std::move(v); })
        .staticProperty("CopyFiles", [] { return std::vector<std::string>(AppConst::CopyFiles.begin(), AppConst::CopyFiles.end()); });

    // The texts are taken from the ManagerName constants, so a changed text reaches scripts
    // without an edit here. A new constant stays invisible to scripts until it gets a line of its
    // own.
    Class<ManagerNameTag>(L, "Quendra", "ManagerName")
        .staticProperty("Lua", [] { return std::string(ManagerName::Lua); })
        .staticProperty("Game", [] { return std::string(ManagerName::Game); })
        .staticProperty("Timer", [] { return std::string(ManagerName::Timer); })
        .staticProperty("Sound", [] { return std::string(ManagerName::Sound); })
        .staticProperty("Panel", [] { return std::string(ManagerName::Panel); })
        .staticProperty("Network", [] { return std::string(ManagerName::Network); })
        .staticProperty("Resource", [] { return std::string(ManagerName::Resource); })
        .staticProperty("Thread", [] { return std::string(ManagerName::Thread); })
        .staticProperty("ObjectPool", [] { return std::string(ManagerName::ObjectPool); })
        .staticProperty("MapManager", [] { return std::string(ManagerName::MapManager); });
    // Scripts get notification names from the same constants as the C++ side, so the two cannot
    // drift apart. Each getter builds a std::string, giving the binding an owned string to
    // convert.
    Class<NotiConstTag>(L, "Quendra", "NotiConst")
        .staticProperty("START_UP", [] { return std::string(NotiConst::START_UP); })
        .staticProperty("DISPATCH_MESSAGE", [] { return std::string(NotiConst::DISPATCH_MESSAGE); })
        .staticProperty("UPDATE_MESSAGE", [] { return std::string(NotiConst::UPDATE_MESSAGE); })
        .staticProperty("UPDATE_EXTRACT", [] { return std::string(NotiConst::UPDATE_EXTRACT); })
        .staticProperty("UPDATE_DOWNLOAD", [] { return std::string(NotiConst::UPDATE_DOWNLOAD); })
        .staticProperty("UPDATE_PROGRESS", [] { return std::string(NotiConst::UPDATE_PROGRESS); });
    // These values are returned with their own type, without the std::string wrapping of the
    // groups above. The quoted names are what scripts look up, so respelling one here breaks the
    // scripts that use it.
    Class<ProtocalTag>(L, "Quendra", "Protocal")
        .staticProperty("Connect", [] { return Protocal::Connect; })
        .staticProperty("Exception", [] { return Protocal::Exception; })
        .staticProperty("Disconnect", [] { return Protocal::Disconnect; });

    // Scripts hold a timer entry through a shared handle: the timer keeps the entries it lists
    // alive after the script lets go of them.
    Class<ScriptTimerInfo>(L, "Quendra", "TimerInfo")
        .staticFunction("New",
                        [](std::string className, Object* target) {
                            // Each call makes a separate TimerInfo, even for equal arguments. A
                            // script must therefore keep the handle it added if it wants to stop,
                            // resume or remove that same entry later.
                            return ScriptTimerInfo{std::make_shared<TimerInfo>(std::move(className), target)};
                        })
        .property("tick", [](const ScriptTimerInfo& t) { return t.info->tick; },
                  [](ScriptTimerInfo& t, int64_t v) { t.info->tick = v; })
        .property("stop", [](const ScriptTimerInfo& t) { return t.info->stop; },
                  [](ScriptTimerInfo& t, bool v) { t.info->stop = v; })
        .property("delete", [](const ScriptTimerInfo& t) { return t.info->delete_; },
                  [](ScriptTimerInfo& t, bool v) { t.info->delete_ = v; })
        .property("target", [](const ScriptTimerInfo& t) { return t.info->target; },
                  [](ScriptTimerInfo& t, Object* v) { t.info->target = Ref<Object>(v); })
        .property("className", [](const ScriptTimerInfo& t) { return t.info->className; },
                  [](ScriptTimerInfo& t, std::string v) { t.info->className = std::move(v); });
    using Entry = const ScriptTimerInfo&;
    // The four event methods take a handle and pass on its shared_ptr, so the manager works on the
    // very entry the script can still edit through tick, stop or delete. StartTimer, StopTimer and
    // Interval involve no entry and are bound directly.
    ObjectClass<TimerManager, Component>(L, "Quendra", "TimerManager")
        .method("StartTimer", &TimerManager::StartTimer)
        .method("StopTimer", &TimerManager::StopTimer)
        .method("AddTimerEvent", [](TimerManager& m, Entry e) { m.AddTimerEvent(e.info); })
        .method("RemoveTimerEvent", [](TimerManager& m, Entry e) { m.RemoveTimerEvent(e.info); })
        .method("StopTimerEvent", [](TimerManager& m, Entry e) { m.StopTimerEvent(e.info); })
        .method("ResumeTimerEvent", [](TimerManager& m, Entry e) { m.ResumeTimerEvent(e.info); })
        .property("Interval", &TimerManager::Interval, &TimerManager::SetInterval);
}

}  // namespace quendra
