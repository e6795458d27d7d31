// The start-up sequence's hooks on the loading screen: creation, the opening routine, the
// per-frame pump of its requester and the per-stage fades.
#include "update/loading_startup.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_widget.h"
#include "update/loading_spine_ctrl.h"
#include "update/loading_startup_support.h"
#include "update/loading_ui.h"

namespace quendra {

// Carries the loading screen from its creation to the start of the queries through four hooks that
// LoadingUI calls. Creation adds the LoadingStartup component and completes the character; the
// start hook runs the Opening routine, which plays "1" and then requests ToumingState. From there
// OnPerType acts on the screen's MyType: the notice fades, the video plays, its mask fades and the
// queries begin. LoadingOver later triggers the closing animation. The state is shared through
// LoadingUI, with touming as the countdown of both fades.
void RegisterLoadingStartupComponents() {
    ComponentRegistry::Register<LoadingStartup>();
    RegisterLoadingSpineCtrl();
}

void OpenLoadingStartup() {
    // Types are registered before the hooks go in, because the creation hook adds these
    // components.
    RegisterLoadingStartupComponents();
    LoadingUI::SetHooks({&LoadingStartup::OnScreenCreated, &LoadingStartup::OnScreenStart,
                         &LoadingStartup::OnFrameStart, &LoadingStartup::OnPerType});
}

LoadingStartup* LoadingStartup::Of(const LoadingUI* ui) {
    return ui && ui->gameObject() ? ui->gameObject()->GetComponent<LoadingStartup>() : nullptr;
}

LoadingUI* LoadingStartup::Screen() const { return gameObject()->GetComponent<LoadingUI>(); }

void LoadingStartup::OnDestroy() { nwk.reset(); }

void LoadingStartup::OnScreenCreated(LoadingUI& ui) {
    auto* startup = ui.gameObject()->AddComponent<LoadingStartup>();
    startup_support::SetShown(ui.toumingPanel, true);
    startup->DressCharacter(ui);
}

void LoadingStartup::DressCharacter(LoadingUI& ui) {
    Transform* t = ui.transform()->Find(kCharacterName);
    if (!t) {
        Log::Warning(std::string("the loading screen has no character object ") + kCharacterName);
        return;
    }
    GameObject* go = t->gameObject();
    // A character that already has its control is left as it is, so a second call changes nothing.
    if (go->GetComponent<LoadingSpineCtrl>()) return;
    // A template that brings its own skeleton animation keeps it and its material, and gets only
    // the control.
    if (!go->GetComponent<SkeletonAnimation>()) {
        auto data = Resources::Load<SkeletonDataAsset>(kCharacterSkeleton);
        if (!data) return;  // the loader logged why
        auto* anim = go->AddComponent<SkeletonAnimation>();
        anim->skeletonDataAsset = std::move(data);
        if (!anim->Initialize(true)) return;
        if (auto material = Resources::Load<Material>(kCharacterMaterial))
            if (MeshRenderer* mr = anim->meshRenderer()) mr->SetSharedMaterial(std::move(material));
    }
    // Added last because the control's Awake reads the animation state once. Added before
    // Initialize, it could find no state, and the end of "2" would go unheard.
    go->AddComponent<LoadingSpineCtrl>();
}

void LoadingStartup::OnScreenStart(LoadingUI& ui) {
    // OnFInish has to be set before the screen starts; without it the opening does not run and
    // ToumingState is not requested here.
    if (LoadingUI::Instance() == nullptr || !ui.OnFInish) return;
    if (LoadingStartup* startup = Of(&ui)) startup->StartCoroutine(startup->Opening(Ref<LoadingUI>(&ui)));
}

Routine LoadingStartup::Opening(Ref<LoadingUI> ui) {
    co_await EndOfFrame{};
    // The screen can be destroyed during either wait, so it is tested again after each.
    if (!ui) co_return;
    Transform* t = ui->transform()->Find(kCharacterName);
    spAni = t ? t->gameObject()->GetComponent<LoadingSpineCtrl>() : nullptr;
    if (LoadingSpineCtrl* c = spAni.Get()) {
        c->SetScale(kCharacterScale, kCharacterScale, kCharacterScale);
        (void)c->PlayAnimation("1", true);  // a failure is logged; the start goes on without it
    }
    co_await EndOfFrame{};
    if (ui) ui->NextType = LoadingType::ToumingState;
}

void LoadingStartup::OnFrameStart(LoadingUI& ui) {
    if (LoadingStartup* startup = Of(&ui)) startup->nwk.Update();
}

void LoadingStartup::OnPerType(LoadingUI& ui) {
    LoadingStartup* startup = Of(&ui);
    if (!startup) return;
    switch (ui.MyType) {
        case LoadingType::ToumingState: startup->Fade(ui); break;
        case LoadingType::WaitPlayVideo: startup->FadeVideoMask(ui); break;
        case LoadingType::LoadingOver:
            ui.HideTipLabel();
            PlayAnimation2();
            // Leaving LoadingOver makes this branch run once; otherwise the next call would start
            // "2" again.
            ui.MyType = LoadingType::LoadingFinish;
            break;
        default: break;
    }
}

void LoadingStartup::Fade(LoadingUI& ui) {
    if (ui.touming > 0) {
        // The fade is counted in calls, not seconds: a touming of 1 takes about 100 calls at 0.01
        // each. The last step may land just below zero, hence the clamp on the alpha.
        ui.touming -= kFadeStep;
        if (UIWidget* n = ui.notice.Get()) n->SetAlpha(std::max(ui.touming, 0.0f));
        return;
    }
    // With mCancellation set, the video and the queries are both skipped: "3" and the finish
    // callback follow at once.
    if (ui.mCancellation) {
        startup_support::SetShown(ui.toumingPanel, false);
        PlayAnimation3();
        ui.HideTipLabel();
        ui.MyType = LoadingType::LoadingFinish;
        startup_support::PlayLoadingMusic();
        if (auto finish = ui.OnFInish) finish(LoadingUI::Instance());
        return;
    }
    // State and countdown are set before the video is requested. If the callback ran before
    // PlayStartVideo returned, a later assignment of Wait would overwrite WaitPlayVideo and the
    // sequence would stop there.
    ui.MyType = LoadingType::Wait;
    ui.touming = kVideoFadeStart;
    Ref<LoadingUI> screen(&ui);
    startup_support::PlayStartVideo([screen] {
        if (LoadingUI* s = screen.Get()) s->MyType = LoadingType::WaitPlayVideo;
        startup_support::PlayLoadingMusic();
    });
}

void LoadingStartup::FadeVideoMask(LoadingUI& ui) {
    if (ui.touming > 0) {
        ui.touming -= kFadeStep;
        // From 1.2 the countdown takes about 120 calls, and for roughly the first 20 of them the
        // value is still above 1.
        if (UIPanel* p = ui.toumingPanel.Get()) p->SetAlpha(ui.touming);
        return;
    }
    // The state moves on first, so the queries are begun once and not on each further call.
    ui.MyType = LoadingType::WaitNetWork;
    BeginShouldNetWork();
}

}  // namespace quendra
