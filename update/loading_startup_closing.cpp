// The forced-update box and the closing animations with their logo effects.
#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_panel.h"
#include "update/loading_spine_ctrl.h"
#include "update/loading_startup.h"
#include "update/loading_startup_support.h"
#include "update/loading_ui.h"

namespace quendra {

void LoadingStartup::CreateLoadUIForce(std::function<void()> onFinish) {
    LoadingUI* ui = LoadingUI::Instance();
    if (!ui) return;
    ui->gameObject()->SetActive(true);
    LoadingUI::HideLoading();
    ui->mIsForce = true;
    startup_support::SetShown(ui->toumingPanel, false);
    ui->mCancellation = false;
    startup_support::SetShown(ui->ForceUpdate, true);
    if (UIEventListener* listener = UIEventListener::Get(ui->ComBtn.Get()))
        listener->onClick = [onFinish = std::move(onFinish)](GameObject*) {
            if (onFinish) onFinish();
        };
}

void LoadingStartup::PlayAnimation2() {
    LoadingUI* ui = LoadingUI::Instance();
    if (!ui) return;
    LoadingUI::HideLoading();
    LoadingStartup* startup = Of(ui);
    LoadingSpineCtrl* character = startup ? startup->spAni.Get() : nullptr;
    bool playing = character && character->PlayAnimation("2", false);
    if (startup) startup->PlayChuxianEffect();
    // The end of "2" starts the scripts; without it they must still start.
    if (!playing) PlayAnimation3();
}

void LoadingStartup::PlayAnimation3() {
    LoadingUI* ui = LoadingUI::Instance();
    if (!ui) return;
    LoadingStartup* startup = Of(ui);
    if (LoadingSpineCtrl* character = startup ? startup->spAni.Get() : nullptr)
        (void)character->PlayAnimation("3", true);  // a failure is logged; the scripts start all the same
    if (auto init = LoadingUI::OnInitLua()) init();
}

void LoadingStartup::PlayAnimation4() {
    LoadingUI* ui = LoadingUI::Instance();
    if (!ui) return;
    LoadingStartup* startup = Of(ui);
    if (!startup) return;
    if (LoadingSpineCtrl* character = startup->spAni.Get()) (void)character->PlayAnimation("4", false);
    startup->PlayXiaoshiEffect();
}

void LoadingStartup::PlayChuxianEffect() {
    // One logo at a time: a second call moves the pending one rather than adding another.
    if (chuxianTimer_) StopCoroutine(chuxianTimer_);
    chuxianTimer_ = StartCoroutine(ChuxianAfter(kChuxianDelay));
}

Routine LoadingStartup::ChuxianAfter(double seconds) {
    co_await WaitSeconds{seconds};
    chuxianTimer_ = {};
    GameObject* logo = SpawnEffect(kChuxianEffect);
    if (LoadingUI* ui = Screen()) ui->chuxiango = logo;
}

void LoadingStartup::PlayXiaoshiEffect() {
    // A logo still waiting to appear would otherwise show after it vanished.
    if (chuxianTimer_) {
        StopCoroutine(chuxianTimer_);
        chuxianTimer_ = {};
    }
    LoadingUI* ui = Screen();
    if (!ui) return;
    if (GameObject* shown = ui->chuxiango.Get()) World::Get().Destroy(shown);
    ui->chuxiango = SpawnEffect(kXiaoshiEffect);
}

GameObject* LoadingStartup::SpawnEffect(const char* path) {
    LoadingUI* ui = Screen();
    if (!ui) return nullptr;
    GameObject* effect = ObjectTemplate::InstantiateResource(path, ui->transform());
    if (!effect) return nullptr;  // the template loader logged why
    effect->transform()->SetLocalScale(Vector3::one());
    effect->transform()->SetLocalPosition(Vector3::zero());
    return effect;
}

}  // namespace quendra
