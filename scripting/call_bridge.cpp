// Call bridge.
#include "scripting/call_bridge.h"

#include "framework/facade.h"
#include "scripting/lua_manager.h"
#include "scripting/memory_hooks.h"

namespace quendra::Util {

// Lets native code call a script function by module and name through the registered Lua manager,
// and clears script and asset memory.
std::optional<std::vector<LuaValue>> CallMethod(const std::string& module, const std::string& func,
                                                std::span<const LuaValue> args) {
    if (!LuaManager::isStart) return std::vector<LuaValue>{};
    auto* mgr = AppFacade::Instance().GetManager<LuaManager>("LuaScriptMgr");
    if (!mgr) return std::nullopt;
    return mgr->CallFunction(module + "." + func, args);
}

void ClearMemory() {
    // Lua is collected first, so handles held only by dead script values can be gone before unused
    // assets are unloaded.
    if (auto* mgr = AppFacade::Instance().GetManager<LuaManager>("LuaScriptMgr")) mgr->LuaGC();
    MemoryHooks::UnloadUnusedAssets();
}

}  // namespace quendra::Util
