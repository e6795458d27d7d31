// Animation events to scripts.
#include "panels/ui_animator_call_lua.h"

#include "scripting/call_bridge.h"

namespace quendra {

// Delivers each animation event string by two routes, the named script module and the held
// function, skipping whichever is unset; destruction releases the function.
void UIAnimatorCallLua::Event(const std::string& eventString) {
    if (!LuaName.empty()) (void)Util::CallMethod(LuaName, "AnimatorLuaEvent", eventString);
    if (!m_Func.IsNull()) {
        // The copy holds the function during the call, so a script that replaces m_Func meanwhile
        // does not release it.
        LuaFunction f = m_Func;
        (void)f.Call(eventString);
    }
}

bool UIAnimatorCallLua::OnMessage(std::string_view method, const std::optional<std::string>& arg) {
    if (method != "Event") return false;
    Event(arg.value_or(""));
    return true;
}

void UIAnimatorCallLua::OnDestroy() {
    if (!m_Func.IsNull()) m_Func.Dispose();
    m_Func = LuaFunction();
}

}  // namespace quendra
