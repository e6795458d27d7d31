// Panel subsystem set-up.
#include "panels/panels_setup.h"

#include "engine/core/component_registry.h"
#include "framework/manager_list.h"
#include "framework/reset_steps.h"
#include "panels/lua_behaviour.h"
#include "panels/panel_manager.h"
#include "panels/ui_animator_call_lua.h"

namespace quendra {

// Registers the panel components under the names by which Util::AddComponent finds classes, and
// hooks the manager and the guide flag into the shell's lists.
void RegisterPanelComponents() {
    ComponentRegistry::Register<LuaBehaviour>().base<Base>();
    ComponentRegistry::Register<UIAnimatorCallLua>().field("LuaName", &UIAnimatorCallLua::LuaName);
    ComponentRegistry::Register<PanelManager>().base<Manager>();
    ManagerList::Provide<PanelManager>("PanelManager");
    // The flag is static, so this one assignment ends the guide for all behaviours.
    ResetSteps::AddBeforeDestroy(10, "behaviour guide flag", [] { LuaBehaviour::stepGuidState = false; });
}

}  // namespace quendra
