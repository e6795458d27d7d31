// The content start: resources, the Lua state, the boot scripts, the wait indicator, the main scene.
#include "engine/core/log.h"
#include "framework/facade.h"
#include "framework/game_reset.h"
#include "net/net_work_panel_ui.h"
#include "resources/auto_resource_manager.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"
#include "update/game_manager.h"
#include "update/loading_ui.h"

namespace quendra {

// A missing resource manager only skips its init; the start goes on either way.
void GameManager::StartContent(LoadingUI* ui) {
    if (auto* res = facade().GetManager<AutoResourceManager>("AutoResourceManager")) res->init();
    OnResourceInited(ui);
}

void GameManager::OnResourceInited(LoadingUI* loadingUIPtr) {
    // The callbacks below run later and test their Refs, since the screen or this manager may be
    // gone by then.
    Ref<LoadingUI> loadingUI(loadingUIPtr);
    InputVersionCode();
    LoadingUI::ResetVaule(LoadingType::Loading);
    auto* lua = facade().GetManager<quendra::LuaManager>("LuaScriptMgr");
    // Stopping here means neither callback is handed over, so this call never moves the screen on
    // to LoadingOver.
    if (!lua) {
        Log::Error("OnResourceInited: no LuaScriptMgr");
        return;
    }
    Ref<GameManager> self(this);
    // The first callback continues the start once Lua is ready: scripts, then the wait indicator,
    // then the main scene. The second passes progress on to the loading screen.
    lua->InitStart(
        [self, loadingUI] {
            if (!self) return;
            auto* mgr = self->facade().GetManager<quendra::LuaManager>("LuaScriptMgr");
            (void)mgr->DoFile("Logic/Game");
            (void)mgr->DoFile("netWork/Lua_ServerCallBack");
            NetWorkPanelUI::Create();
            Util::ClearMemory();
            if (auto* res = self->facade().GetManager<AutoResourceManager>("AutoResourceManager")) {
                // The two closing steps wait in a callback, so the screen stays in its loading
                // state until the resource manager reports back.
                res->LoadMainScene(loadingUI.Get(), [] {
                    GameReset().isChangeHD = false;
                    LoadingUI::ResetVaule(LoadingType::LoadingOver);
                });
            } else {
                // No scene can be loaded without the resource manager, yet the same closing steps
                // run so that loading still ends.
                GameReset().isChangeHD = false;
                LoadingUI::ResetVaule(LoadingType::LoadingOver);
            }
        },
        [loadingUI](float p) {
            if (loadingUI) loadingUI->SetValue(p);
        });
}

}  // namespace quendra
