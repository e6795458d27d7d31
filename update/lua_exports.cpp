// Script exports of the update folder: the game manager, the loading screen and its stages.
#include "update/exports.h"

#include <functional>
#include <string>

#include "engine/lua/binding.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "scripting/lua_manager.h"
#include "update/game_manager.h"
#include "update/loading_startup.h"
#include "update/loading_ui.h"

namespace quendra {
namespace {

// Turns a script function into the native callback that the screen stores. The lambda captures f
// by value, so it keeps its own handle after the export that received it has returned. The raw
// screen pointer is wrapped in a Ref before the call, the same form in which CreateLoadUI and
// Instance hand the screen to scripts. What Call returns is dropped.
std::function<void(LoadingUI*)> ScreenAction(const LuaFunction& f) {
    // An empty f must give an empty std::function, not a lambda around nothing: the OnFInish
    // getter reports whether the stored function is set, and a wrapper would read back as true
    // after a script assigned nil.
    if (!f) return nullptr;
    return [f](LoadingUI* ui) { (void)f.Call(Ref<LoadingUI>(ui)); };
}

// The counterpart of ScreenAction for callbacks without an argument.
std::function<void()> Action(const LuaFunction& f) {
    // Assigning nil to OnInitLua therefore clears the action set before, because SetOnInitLua
    // moves this empty function over it.
    if (!f) return nullptr;
    return [f] { (void)f.Call(); };
}

}  // namespace

// LoadingUI is exported in two steps under one name: DescribedClass builds on its TypeDescription,
// then ObjectClass adds the operations that LoadingStartup implements. The OnInitLua property
// ignores the screen it is called on, since the action is static: a value set through one screen
// is what any other reads.
void open_update(LuaState& L) {
    Enum e(L, "Quendra", "LoadingType");
    // Names come from LoadingTypeName, so a stage left out of kAllLoadingTypes gets no script name
    // here, although ResetVaule takes one.
    for (LoadingType t : kAllLoadingTypes) e.value(LoadingTypeName(t), t);

    // OnFInish and OnInitLua take functions (or nil) and read back whether one is set.
    DescribedClass<LoadingUI>(L, "Quendra")
        .staticFunction("CreateLoadUI", [](LuaFunction f) { return Ref<LoadingUI>(LoadingUI::CreateLoadUI(ScreenAction(f))); })
        .staticFunction("CreateLoadUICancellation",
                        [](LuaFunction f) { return Ref<LoadingUI>(LoadingUI::CreateLoadUICancellation(ScreenAction(f))); })
        .staticFunction("ResetVaule", &LoadingUI::ResetVaule)
        .staticFunction("UpdataVaule", &LoadingUI::UpdataVaule)
        .staticFunction("SetOnInitLua", [](LuaFunction f) { LoadingUI::SetOnInitLua(Action(f)); })
        .staticFunction("CloseLoadingUI", &LoadingUI::CloseLoadingUI)
        .staticFunction("DestoryLoadingUI", &LoadingUI::DestoryLoadingUI)
        .staticFunction("HideLoading", &LoadingUI::HideLoading)
        .staticFunction("ShowLoading", &LoadingUI::ShowLoading)
        .staticProperty("Instance", [] { return Ref<LoadingUI>(LoadingUI::Instance()); })
        .method("SetValue", &LoadingUI::SetValue)
        .method("Reset", &LoadingUI::Reset)
        .method("retain", &LoadingUI::retain)
        .method("release", &LoadingUI::release)
        .method("HideTipLabel", &LoadingUI::HideTipLabel)
        .property("OnFInish", [](const LoadingUI& ui) { return static_cast<bool>(ui.OnFInish); },
                  [](LoadingUI& ui, LuaFunction f) { ui.OnFInish = ScreenAction(f); })
        .property("OnInitLua", [](const LoadingUI&) { return static_cast<bool>(LoadingUI::OnInitLua()); },
                  [](LoadingUI&, LuaFunction f) { LoadingUI::SetOnInitLua(Action(f)); });

    // The start-up sequence's operations, on the same class.
    ObjectClass<LoadingUI, Component>(L, "Quendra", "LoadingUI")
        .staticFunction("CreateLoadUIForce", [](LuaFunction f) { LoadingStartup::CreateLoadUIForce(Action(f)); })
        .staticFunction("PlayAnimation2", &LoadingStartup::PlayAnimation2)
        .staticFunction("PlayAnimation3", &LoadingStartup::PlayAnimation3)
        .staticFunction("PlayAnimation4", &LoadingStartup::PlayAnimation4)
        .method("PlayChuxianEffect",
                [](LoadingUI& ui) {
                    // Of yields null for a screen without the start-up component; the call then
                    // does nothing, and the script gets no error.
                    if (LoadingStartup* s = LoadingStartup::Of(&ui)) s->PlayChuxianEffect();
                })
        .method("PlayXiaoshiEffect",
                [](LoadingUI& ui) {
                    if (LoadingStartup* s = LoadingStartup::Of(&ui)) s->PlayXiaoshiEffect();
                })
        .method("BeginShouldNetWork",
                [](LoadingUI& ui) {
                    // Unlike the static PlayAnimation exports, this depends on the component of
                    // the screen it is called on.
                    if (LoadingStartup* s = LoadingStartup::Of(&ui)) s->BeginShouldNetWork();
                });

    // Not BeginDownload: it writes wherever its path says. Completions come from the download
    // thread (OnThreadCompleted), never from scripts.
    ObjectClass<GameManager, Component>(L, "Quendra", "GameManager")
        .staticProperty("startExtract", [] { return GameManager::startExtract; },
                        [](bool v) { GameManager::startExtract = v; })
        .staticProperty("initialize", [] { return GameManager::initialize; })
        .field("gameStartStep", &GameManager::gameStartStep)
        .field("updateUrl", &GameManager::updateUrl)
        .method("Init", &GameManager::Init)
        .method("InitGui", &GameManager::InitGui)
        .method("CheckExtractResource", &GameManager::CheckExtractResource)
        .method("StartOnExtractResource", &GameManager::StartOnExtractResource)
        .method("CheckVersion", &GameManager::CheckVersion)
        .method("InputVersionCode", &GameManager::InputVersionCode)
        .method("IsDownOK", &GameManager::IsDownOK)
        .method("OnUpdateFailed", &GameManager::OnUpdateFailed)
        .method("InitLuaVirtualMachine", &GameManager::InitLuaVirtualMachine)
        .method("OnResourceInited", &GameManager::OnResourceInited);

    // The host's start takes the loading screen whose resource progress it advances.
    ObjectClass<LuaManager, Component>(L, "Quendra", "LuaManager")
        .method("InitStart", [](LuaManager& m, LuaFunction finish, LoadingUI* loadingUi) {
            // Made before the lambda so that the progress callback holds a Ref, not the raw
            // argument.
            Ref<LoadingUI> ui(loadingUi);
            // ui is captured by value because the local ends with this call, while InitStart may
            // keep the callback.
            m.InitStart(Action(finish), [ui](float p) {
                // Tested at each report: without a screen, progress is dropped and the start
                // itself still runs.
                if (ui) ui->SetValue(p);
            });
        });
}

}  // namespace quendra
