// Opens every subsystem in the shell: component types, manager slots, reset and pause steps,
// and what the game manager and the loading screen drive in other folders.
#include "actions/action_components.h"
#include "audio/audio_setup.h"
#include "audio/music_msg.h"
#include "battle/battle_tool.h"
#include "battle/battle_components.h"
#include "battle/scene_tools.h"
#include "characters/character_components.h"
#include "characters/click_effect.h"
#include "engine/assets/content_components.h"
#include "engine/core/component_registry.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_panel.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "framework/noti_const.h"
#include "framework/start_up_command.h"
#include "map/exports.h"
#include "net/client.h"
#include "net/net_pump.h"
#include "net/net_work_msg.h"
#include "net/net_work_panel_ui.h"
#include "panels/panel_hooks.h"
#include "panels/panel_manager.h"
#include "panels/panels_setup.h"
#include "platform/platform_components.h"
#include "platform/sdk_manager.h"
#include "platform/share_manager.h"
#include "platform/vedie_enum.h"
#include "platform/vedio_tool.h"
#include "resources/progress_display.h"
#include "resources/resources_setup.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "shell/exports.h"
#include "shell/game_start.h"
#include "shell/shell_setup.h"
#include "shell/socket_command.h"
#include "ui/exports.h"
#include "ui/chat_components.h"
#include "update/game_manager.h"
#include "update/game_manager_hooks.h"
#include "update/loading_startup.h"
#include "update/loading_startup_media.h"
#include "update/loading_ui.h"
#include "update/thread_manager.h"

namespace quendra {

// Registers the component types of the subsystems and connects those that have to call one
// another. ShellSetup::RegisterComponents does the types first and then fills hook holders with
// function pointers and lambdas, through which panels, scene switches and the game manager reach
// the loading screen, the network and the SDK. The lambdas look up their manager or screen when
// they are called, not when they are installed, so a missing panel or music manager is met with a
// default or with nothing done.
void RegisterShellComponents() {
    ComponentRegistry::Register<GameStart>();
    ComponentRegistry::Register<Main>();
    // Handed over as a function because the command has to be registered on the facade that a
    // start-up passes in, not at this moment.
    StartUpCommand::SetCommands(
        [](AppFacade& facade) { facade.RegisterCommand<SocketCommand>(NotiConst::DISPATCH_MESSAGE); });
}

// Open calls this after the built-in resources are mounted but before the shell configuration is
// loaded, so nothing here may count on configured values.
void ShellSetup::RegisterComponents() {
    RegisterFrameworkComponents();
    RegisterShellComponents();
    RegisterScriptingComponents();
    LuaManager::SetExports(&OpenAllExports);
    RegisterUIComponents();
    RegisterLoadingComponents();
    RegisterNetWorkPanelComponents();
    RegisterContentComponents();
    RegisterCharacterComponents();
    RegisterBattleToolComponent();
    RegisterActionComponents();
    RegisterBattleComponents();
    RegisterMapComponents();
    RegisterUIWidgetComponents();
    RegisterChatComponents();
    RegisterResourceComponents();
    RegisterSoundComponents();
    RegisterPanelComponents();
    RegisterVideoComponents();
    RegisterPlatformComponents();
    RegisterShareComponents();
    OpenUpdateDownloads();
    OpenGameManager();
    OpenLoadingStartup();
    NetPump::OpenSteps();
    ResourceProgress::SetReporter(&LoadingUI::UpdataVaule);
    PanelHooks::SetResetGame(&GameStart::RestGame);
    PanelHooks::SetCheckSDKVersion(&SDK::SDKManager::CheckSDKVersion);
    SDK::SDKPanelHooks::Set({[] {
                                 // Looked up on each call, so a manager added or replaced later is
                                 // found; with none, the count of open panels is 0.
                                 auto* panels = AppFacade::Instance().GetManager<PanelManager>("PanelManager");
                                 return panels ? panels->OpenCnt() : 0;
                             },
                             [](bool isHD) {
                                 if (auto* panels = AppFacade::Instance().GetManager<PanelManager>("PanelManager"))
                                     panels->WillResetGame(isHD);
                             }});
    PanelHooks::SetShowCancellationLoading([](PanelHooks::Finished finished) {
        // The inner lambda owns the callback, so it stays valid after this outer call has
        // returned, however late the screen runs it. It may be empty and is therefore tested
        // first.
        LoadingUI::CreateLoadUICancellation([finished = std::move(finished)](LoadingUI*) {
            if (finished) finished();
        });
    });
    // The four entries are matched by position: bring the screen up, report progress, remove the
    // screen, and tell whether one is up.
    SceneLoadingHooks::Set({[](bool loadingStage) {
                                // Asked before CreateLoadUI, because afterwards a screen made here
                                // could not be told from one that was already up.
                                const bool fresh = LoadingUI::Instance() == nullptr;
                                LoadingUI* ui = LoadingUI::CreateLoadUI(nullptr);
                                // A screen made for a scene switch runs no start-up: no fade will
                                // lift its black mask, and its bar is what it is there to show.
                                if (fresh && ui) {
                                    // The mask is optional: without it, the bar is still shown.
                                    if (UIPanel* mask = ui->toumingPanel.Get()) mask->gameObject()->SetActive(false);
                                    LoadingUI::ShowLoading();
                                }
                                // Stands outside the block above so that it also applies to a
                                // screen that was already up.
                                if (loadingStage) LoadingUI::ResetVaule(LoadingType::Loading);
                            },
                            &LoadingUI::UpdataVaule, &LoadingUI::DestoryLoadingUI,
                            [] { return LoadingUI::Instance() != nullptr; }});
    GameManagerHooks::SetCreation([] {
        (void)NetWorkMsg::Instance();
        ClickEffect::init();
    });
    GameManagerHooks::SetAfterUpdate([] { NetPump::AfterUpdate(); });
    GameManagerHooks::SetDestroy([] { Variv::Net::Client::Instance().Destroy(); });
    SetLoadingStartupMedia({
        [](std::function<void()> done) {
            // The continuation is moved along with the request, so start-up hears of the end of
            // the video through the player alone.
            Vedio::VedioTool::PlayVedio(static_cast<int>(Vedio::VedieEnum::PV), 0, std::move(done));
        },
        [] {
            // Without a music manager the loading screen simply stays silent.
            if (MusicMsg* m = MusicMsg::Instance()) m->PlayerLoadingAudioEffect();
        }});
}

}  // namespace quendra
