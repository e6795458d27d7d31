// The managers the start command adds, in their fixed order. Each subsystem provides the adder
// of its own manager when it is opened; a name nobody provides is skipped.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace quendra {

class AppFacade;

class ManagerList {
public:
    static constexpr std::array<const char*, 8> kOrder = {"LuaScriptMgr", "PanelManager", "SoundManager",
                                                          "TimeManager",  "AutoResourceManager", "ThreadManager",
                                                          "ObjectPoolManager", "GameManager"};
    using Adder = std::function<void(AppFacade&)>;

    // `name` must be one of kOrder.
    static void Provide(const std::string& name, Adder adder);
    template <class T>
    static void Provide(const std::string& name);
    static bool Provided(const std::string& name);
    // In the fixed order; `skip` names one manager to leave out (the script tool skips the game manager).
    static void AddManagers(AppFacade& facade, const std::string& skip = {});
};

}  // namespace quendra

#include "framework/facade.h"

namespace quendra {
template <class T>
void ManagerList::Provide(const std::string& name) {
    Provide(name, [name](AppFacade& f) { f.AddManager<T>(name); });
}
}  // namespace quendra
