// The call bridge into scripts and memory clearing (the script-host half of `Util`).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/lua/lua_value.h"
#include "scripting/call_results.h"

struct lua_State;

namespace quendra::Util {

namespace bridge_detail {
// Pushes the arguments of one call onto the state.
using ArgPusher = void (*)(lua_State* L, const void* args);
// Receives the `count` results found from stack index `first` of the state.
using ResultSink = void (*)(lua_State* L, int first, int count, void* out);
// The one path every call takes: kMissing when the manager or the function is missing, else the
// number of results (0 on error and before the scripts start).
inline constexpr int kMissing = -1;
int Call(std::string_view module, std::string_view func, int nargs, ArgPusher push, const void* args,
                        ResultSink sink, void* out);

void PushArg(lua_State* L, double v);
void PushArg(lua_State* L, bool v);
void PushArg(lua_State* L, std::string_view v);
void PushArg(lua_State* L, const LuaValue& v);
template <class T>
void PushAny(lua_State* L, const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        PushArg(L, v);
    else if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>)
        PushArg(L, static_cast<double>(v));  // as LuaValue pushes numbers
    else if constexpr (std::is_same_v<D, LuaValue>)
        PushArg(L, v);
    else if constexpr (std::is_pointer_v<T> && (std::is_same_v<D, const char*> || std::is_same_v<D, char*>))
        PushArg(L, std::string_view(v ? v : ""));  // as LuaValue boxes a null text
    else if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<D, std::nullptr_t>)
        PushArg(L, std::string_view(v));
    else
        PushArg(L, LuaValue(v));
}
void IntoBuffer(lua_State* L, int first, int count, void* out);
// A new state, before any script runs in it: what the bridge keeps there to resolve calls fast.
void PrepareState(lua_State* L);
void IntoResults(lua_State* L, int first, int count, void* out);
template <class... A>
void PushTuple(lua_State* L, const void* p) {
    std::apply([L](const auto&... a) { (PushAny(L, a), ...); }, *static_cast<const std::tuple<const A&...>*>(p));
}
}  // namespace bridge_detail

// Calls the global script function module.func. Before the scripts start: no results, nothing
// called. Without the Lua manager or without the function: nullopt (the lookup logs it). A script
// error is logged with its traceback and gives no results.
std::optional<CallResults> CallMethod(std::string_view module, std::string_view func,
                                      std::span<const LuaValue> args = {});
template <class... A>
    requires(sizeof...(A) > 0 && !(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const LuaValue>> && ...)))
std::optional<CallResults> CallMethod(std::string_view module, std::string_view func, A&&... args) {
    // Pushed as they are: each goes to Lua as the boxed value would, without the box.
    const std::tuple<const std::remove_cvref_t<A>&...> packed(args...);
    std::optional<CallResults> out(std::in_place);
    if (bridge_detail::Call(module, func, static_cast<int>(sizeof...(A)),
                            &bridge_detail::PushTuple<std::remove_cvref_t<A>...>, &packed, &bridge_detail::IntoResults,
                            &*out) == bridge_detail::kMissing)
        out.reset();
    return out;
}

// The same call without allocating: the arguments are pushed as they are and the first
// results.size() results are written to `results`. Gives the number of results the function
// returned (0 before the start and on a script error), nullopt when the manager or the function
// is missing, exactly as CallMethod.
template <class... A>
std::optional<int> CallMethodInto(std::span<LuaValue> results, std::string_view module, std::string_view func,
                                  const A&... args) {
    const std::tuple<const A&...> packed(args...);
    const int n = bridge_detail::Call(module, func, static_cast<int>(sizeof...(A)), &bridge_detail::PushTuple<A...>,
                                      &packed, &bridge_detail::IntoBuffer, &results);
    if (n == bridge_detail::kMissing) return std::nullopt;
    return n;
}

// A full collection of the Lua state (when the Lua manager is registered), then unused assets.
void ClearMemory();

}  // namespace quendra::Util
