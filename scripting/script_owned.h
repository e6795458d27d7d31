// Hands a C++ value to the scripts as an instance the scripts own (collected with them), so a
// script may keep it after the call that received it.
#pragma once

#include <lua.hpp>

#include "engine/lua/lua_box.h"
#include "engine/lua/lua_state.h"
#include "engine/lua/lua_value.h"
#include "framework/facade.h"
#include "scripting/lua_manager.h"

namespace quendra {

// Nil when there is no open Lua state. T must be registered with Class<T>.
template <class T>
LuaValue ScriptOwned(T value) {
    auto* mgr = AppFacade::Instance().GetManager<LuaManager>("LuaScriptMgr");
    if (!mgr || !mgr->lua() || mgr->lua()->IsDisposed()) return LuaValue();
    lua_State* L = mgr->lua()->L();
    lua_detail::PushOwned<T>(L, std::move(value));
    LuaValue v = LuaValue::FromStack(L, -1);
    lua_pop(L, 1);
    return v;
}

}  // namespace quendra
