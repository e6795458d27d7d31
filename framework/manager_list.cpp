// Manager order.
#include "framework/manager_list.h"

#include <map>

#include "engine/core/log.h"
#include "framework/object_pool_manager.h"
#include "framework/shell_context.h"
#include "framework/timer_manager.h"

namespace quendra {
namespace {
// In the shell context: the framework's own two, then what the subsystems provide at set-up.
struct AddersState {
    // AddersState has no Reset() of its own, so ShellContext::Reset() assigns a fresh one: these
    // two entries come back, and adders given through Provide are gone until they are provided
    // again.
    std::map<std::string, ManagerList::Adder> adders{
        {"TimeManager", [](AppFacade& f) { f.AddManager<TimerManager>("TimeManager"); }},
        {"ObjectPoolManager", [](AppFacade& f) { f.AddManager<ObjectPoolManager>("ObjectPoolManager"); }},
    };
};
std::map<std::string, ManagerList::Adder>& Adders() { return ShellContext::State<AddersState>().adders; }
}  // namespace

void ManagerList::Provide(const std::string& name, Adder adder) {
    bool known = false;
    // Compares the text, not the pointers, because name is a std::string.
    for (const char* n : kOrder) known = known || name == n;
    if (!known) {
        Log::Error("ManagerList: " + name + " is not a start-up manager");
        return;
    }
    // Providing a name again replaces its adder, including the two built-in ones.
    Adders()[name] = std::move(adder);
}

bool ManagerList::Provided(const std::string& name) { return Adders().count(name) > 0; }

void ManagerList::AddManagers(AppFacade& facade, const std::string& skip) {
    // Walks kOrder, not the map, whose alphabetical order would put AutoResourceManager ahead of
    // LuaScriptMgr.
    for (const char* name : kOrder) {
        if (name == skip) continue;
        auto it = Adders().find(name);
        if (it != Adders().end()) it->second(facade);
    }
}

}  // namespace quendra
