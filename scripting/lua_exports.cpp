// Script exports of the Lua host: Util, LuaManager and LuaHelper.
#include <lua.hpp>

#include <string>

#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "framework/app_const.h"
#include "framework/facade.h"
#include "framework/util.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_helper.h"
#include "scripting/lua_manager.h"
#include "scripting/util_class.h"

namespace quendra {
namespace {

// Util.CallMethod(module, func, ...) -> a table of the results, {} before start, nil when missing.
// The names are checked before any C++ object exists: a bad argument raises with nothing to destroy.
int CallMethodFromLua(lua_State* L) {
    const char* moduleName = luaL_checkstring(L, 1);
    const char* funcName = luaL_checkstring(L, 2);
    // Declared outside the inner block so it outlives `args`, which is released before the result
    // table is built.
    std::optional<Util::CallResults> result;
    {
        // The names stay on this call's stack, so views of them hold throughout.
        std::vector<LuaValue> args;
        // Slots 1 and 2 hold the names, so the call's own arguments start at 3; with only the
        // names given, gettop is 2 and the list stays empty.
        for (int i = 3; i <= lua_gettop(L); ++i) args.push_back(LuaValue::FromStack(L, i));
        // A single argument that converts to a span is kept out of the variadic CallMethod, so
        // this picks the span overload and the vector's elements become the arguments.
        result = Util::CallMethod(moduleName, funcName, args);
    }
    // A script error does not count as missing: it leaves a result of size 0 and so gives {} as
    // well.
    if (!result) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, static_cast<int>(result->size()), 0);
    for (size_t i = 0; i < result->size(); ++i) {
        (*result)[i].Push(L);
        // Stores and pops the value just pushed, so the table is on top again for the next round;
        // C++ index 0 becomes Lua index 1.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Looks a manager up by its registry name, which may differ from the helper's: GetLuaManager asks
// for LuaScriptMgr, GetResManager for AutoResourceManager.
Ref<Component> ManagerRef(const char* name) { return Ref<Component>(AppFacade::Instance().GetManagerComponent(name)); }

}  // namespace

// The state must outlive what is registered here, since GetType keeps a reference to it. Component
// has to be registered earlier, because LuaManager names it as its base.
void open_scripting(LuaState& L) {
    Class<UtilTag>(L, "Quendra", "Util")
        .staticProperty("DataPath", [] { return Util::DataPath(); })
        .staticFunction("AppContentPath", [] { return Util::AppContentPath(); })
        .staticFunction("md5file", [](const std::string& f) { return Util::md5file(f); })
        .staticFunction("CallMethod", &CallMethodFromLua)
        .staticFunction("ClearMemory", [] { Util::ClearMemory(); });

    ObjectClass<LuaManager, Component>(L, "Quendra", "LuaManager")
        .staticProperty("isStart", [] { return LuaManager::isStart; }, [](bool v) { LuaManager::isStart = v; })
        .method("DoFile", [](LuaManager& m, const std::string& file) { return m.DoFile(file); })
        .method("CallFunction",
                [](LuaManager& m, const std::string& func, std::optional<std::vector<LuaValue>> args) {
                    // A script may leave out the argument list; the function is then called with
                    // none.
                    return m.CallFunction(func, args.value_or(std::vector<LuaValue>{}));
                })
        .method("Close", &LuaManager::Close)
        .method("LuaGC", &LuaManager::LuaGC)
        .method("OpenZbsDebugger", &LuaManager::OpenZbsDebugger);

    // Script function references are already callbacks here: Action and VoidDelegate hand them back.
    Class<LuaHelperTag>(L, "Quendra", "LuaHelper")
        .staticFunction("GetType",
                        [&L](const std::string& name) -> LuaValue {
                            // The first non-nil hit wins: for "Foo" the order is Foo, Quendra.Foo,
                            // Engine.Foo, so a plain global hides a class of the same name.
                            for (const std::string& path : {name, "Quendra." + name, "Engine." + name}) {
                                LuaValue v = L.GetGlobal(path);
                                if (!v.IsNil()) return v;
                            }
                            return LuaValue();
                        })
        .staticFunction("GetPanelManager", [] { return ManagerRef("PanelManager"); })
        .staticFunction("GetLuaManager", [] { return ManagerRef("LuaScriptMgr"); })
        .staticFunction("GetResManager", [] { return ManagerRef("AutoResourceManager"); })
        .staticFunction("GetNetManager", [] { return ManagerRef("NetworkManager"); })
        .staticFunction("GetSoundManager", [] { return ManagerRef("SoundManager"); })
        .staticFunction("Action", [](LuaFunction f) { return f; })
        .staticFunction("VoidDelegate", [](LuaFunction f) { return f; })
        .staticFunction("OnJsonCallFunc", [](const std::string& data, LuaFunction func) {
            Log::Warning("OnJsonCallback data:>>" + data + " lenght:>>" + std::to_string(data.size()));
            if (!func.IsNull()) {
                (void)func.Call(data);
                // The callback serves one call: its result is ignored and its reference is
                // released here.
                func.Dispose();
            }
        });
}

}  // namespace quendra
