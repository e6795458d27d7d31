// Script host set-up.
#include "scripting/scripting_setup.h"

#include "engine/core/component_registry.h"
#include "engine/lua/lua_looper.h"
#include "framework/manager_list.h"
#include "framework/reset_steps.h"
#include "scripting/lua_manager.h"

namespace quendra {

void RegisterScriptingComponents() {
    ComponentRegistry::Register<LuaManager>().base<Manager>();
    ComponentRegistry::Register<LuaLooper>();
    ManagerList::Provide<LuaManager>("LuaScriptMgr");
    // The flag is static and outlives the manager that set it, so without this step it would still
    // read true after a reset, before "Main" has run again.
    ResetSteps::AddAfterRegistryReset(20, "Lua started flag", [] { LuaManager::isStart = false; });
}

}  // namespace quendra
