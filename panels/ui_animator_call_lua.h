// UIAnimatorCallLua: forwards the string events of an animation clip (which call the method
// "Event" by name) to a script module's "AnimatorLuaEvent" and to a script function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/lua/lua_value.h"

namespace quendra {

class UIAnimatorCallLua : public Component {
    QUENDRA_COMPONENT(UIAnimatorCallLua)
public:
    // The module to notify; empty for none.
    std::string LuaName;
    LuaFunction m_Func;

    // Replaces the function; the earlier one is released with its last holder.
    void AddAnimatorEvent(LuaFunction func) { m_Func = std::move(func); }
    // The module's function first, then the function.
    void Event(const std::string& eventString);

    bool OnMessage(std::string_view method, const std::optional<std::string>& arg) override;
    void OnDestroy() override;
};

}  // namespace quendra
