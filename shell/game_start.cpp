// Start-up entry and the game reset.
#include "shell/game_start.h"

#include "engine/core/application.h"
#include "engine/core/host_bridge.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "framework/app_const.h"
#include "framework/facade.h"
#include "framework/reset_steps.h"
#include "net/common_use_config.h"

namespace quendra {

// Fills the list of update addresses, brings up the game manager object and can tear the game down
// for a fresh start. Awake ends in StartGame, which the Init flag limits to one run; RestGame
// destroys the manager object, resets the registry, clears the flag and reloads the first scene,
// whose GameStart begins the cycle anew. Both sides share Init and gm, and the ResetSteps hooks
// run around the teardown.
void GameStart::Awake() {
    if (Application::isMobilePlatform()) {
        auto& host = HostBridge::Get();
        std::string addr1 = host.CallStaticString(kSDKHelperClass, "GetNowUpdateAddr1");
        std::string addr2 = host.CallStaticString(kSDKHelperClass, "GetNowUpdateAddr2");
        AppConst::Url.push_back(addr1);
        AppConst::Url.push_back(addr2);
        CommonUseConfig::PlatformId = host.CallStaticString(kSDKHelperClass, "GetPlatformId");
        CommonUseConfig::ChannelId = host.CallStaticString(kSDKHelperClass, "GetChannelId");
        Log::Info("update addresses from the host: " + addr1 + " " + addr2);
    } else {
        AppConst::Url.push_back(AppConst::FirstURL());
        Log::Info("update address: " + AppConst::FirstURL());
    }
    StartGame();
}

void GameStart::StartGame() {
    if (Init) return;
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Screen::autorotateToLandscapeLeft = true;
    Screen::autorotateToLandscapeRight = true;
    // With both portrait directions off, auto-rotation turns only between the two landscape ones.
    Screen::autorotateToPortrait = false;
    Screen::autorotateToPortraitUpsideDown = false;
    Init = true;
    GameObject* obj = ObjectTemplate::InstantiateResource("FristLoad/Prefabs/GameManager");
    if (!obj) {
        Log::Error("the game manager template FristLoad/Prefabs/GameManager could not be made");
        return;
    }
    obj->SetName("GameManager");
    // The carrier of every manager lives across scene changes inside the game.
    World::Get().DontDestroyOnLoad(obj);
    // Kept so that RestGame can find and destroy it; while this is null a reset is refused.
    gm = obj;
}

void GameStart::RestGame() {
    Log::Error("palloMult RestGame start ");
    if (!gm) {
        Log::Error("gm == null");
        return;
    }
    resetIndex += 1;
    // These steps run while the manager object still exists; the second set waits until the
    // registry is reset.
    ResetSteps::RunBeforeDestroy();
    World::Get().Destroy(gm.Get());
    gm = nullptr;
    AppFacade::Reset();
    ResetSteps::RunAfterRegistryReset();
    // Must be cleared before the scene loads, or StartGame would return at once and make no
    // manager object.
    Init = false;
    SceneManager::LoadScene("main");
}

void GameStart::OnApplicationPause(bool paused) { ResetSteps::RunPause(paused); }

void Main::Start() { AppFacade::Instance().StartUp(); }

}  // namespace quendra
