// The loading screen's start-up sequence: the opening animation and fades, the start-up video, the
// login-server and update-information queries with the forced-update check, and the closing
// animations whose end starts the scripts. It rides on LoadingUI's hooks; its state lives in a
// LoadingStartup component that the creation hook adds to the screen's object.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "net/net_work_helper.h"

namespace quendra {

class LoadingSpineCtrl;
class LoadingUI;
struct CIStruct;
struct ShouldStruct;

class LoadingStartup : public Component {
    QUENDRA_COMPONENT(LoadingStartup)
public:
    static constexpr const char* kCharacterName = "youxijinru_GameObjet";
    // The loading character's skeleton and material, built in.
    static constexpr const char* kCharacterSkeleton = "FristLoad/Spine/youxijinru";
    static constexpr const char* kCharacterMaterial = "FristLoad/Spine/youxijinru_Material";
    static constexpr const char* kChuxianEffect = "FristLoad/Effect/kaiping_logo_chuxian";
    static constexpr const char* kXiaoshiEffect = "FristLoad/Effect/kaiping_logo_xiaoshi";
    static constexpr float kCharacterScale = 102;
    static constexpr float kFadeStep = 0.01f;
    static constexpr float kVideoFadeStart = 1.2f;
    static constexpr double kChuxianDelay = 2.5;

    // The requester of the two start-up queries, pumped first in every frame of the screen.
    NetWorkHelper nwk;
    // The loading character, found by the opening routine.
    Ref<LoadingSpineCtrl> spAni;

    // The sequence of a screen; null when the screen has none.
    static LoadingStartup* Of(const LoadingUI* ui);

    // Turns the open screen into the forced-update box; every click on its confirm button runs
    // `onFinish`. Nothing without a screen.
    static void CreateLoadUIForce(std::function<void()> onFinish);
    // Closing animations of the open screen: "2" once with the logo, then (when "2" ends) "3"
    // looping and the script start, then (called by scripts) "4" once with the vanishing logo.
    static void PlayAnimation2();
    static void PlayAnimation3();
    static void PlayAnimation4();

    // The logo 2.5 s from now, under the screen.
    void PlayChuxianEffect();
    // The vanishing logo now, in place of the shown one.
    void PlayXiaoshiEffect();
    // The login-server list query, then the update-information query, then the version check
    // and OnFInish. Nothing when AppConst::Url is empty.
    void BeginShouldNetWork();

    void OnDestroy() override;

private:
    friend void OpenLoadingStartup();
    static void OnScreenCreated(LoadingUI& ui);
    static void OnScreenStart(LoadingUI& ui);
    static void OnFrameStart(LoadingUI& ui);
    static void OnPerType(LoadingUI& ui);

    LoadingUI* Screen() const;
    // Gives the character object its skeleton, material and control when the template has none.
    void DressCharacter(LoadingUI& ui);
    Routine Opening(Ref<LoadingUI> ui);
    void Fade(LoadingUI& ui);
    void FadeVideoMask(LoadingUI& ui);
    void OnLoginServers(bool ok, const std::string& text);
    void OnUpdateInfo(bool ok, const std::string& text);
    // Stores the answer in the server configuration; false when its address list is empty.
    static bool ApplyLoginServers(const CIStruct& ci);
    // True when the forced-update box took over.
    bool CheckForcedUpdate(const ShouldStruct& should);
    void FinishQueries();
    GameObject* SpawnEffect(const char* path);

    Routine ChuxianAfter(double seconds);
    RoutineId chuxianTimer_;
};

// Installs the sequence on the loading screen's hooks and registers its component types.
void OpenLoadingStartup();
void RegisterLoadingStartupComponents();

}  // namespace quendra
