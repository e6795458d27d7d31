// The call bridge into scripts and memory clearing (the script-host half of `Util`).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/lua/lua_value.h"

namespace quendra::Util {

// Calls the global script function module.func. Before the scripts start: an empty array, nothing
// called. Without the Lua manager or without the function: nullopt (the lookup logs it). A script
// error is logged with its traceback and gives an empty array.
std::optional<std::vector<LuaValue>> CallMethod(const std::string& module, const std::string& func,
                                                std::span<const LuaValue> args = {});
template <class... A>
    requires(sizeof...(A) > 0 && !(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const LuaValue>> && ...)))
std::optional<std::vector<LuaValue>> CallMethod(const std::string& module, const std::string& func, A&&... args) {
    const LuaValue boxed[] = {LuaValue(std::forward<A>(args))...};
    return CallMethod(module, func, std::span<const LuaValue>(boxed));
}

// A full collection of the Lua state (when the Lua manager is registered), then unused assets.
void ClearMemory();

}  // namespace quendra::Util
