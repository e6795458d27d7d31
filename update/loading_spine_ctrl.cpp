// The loading character's control.
#include "update/loading_spine_ctrl.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/skeleton/animation_state.h"
#include "update/loading_startup.h"

namespace quendra {

// Drives the loading character's colour and position through tweens, and passes the end of an
// animation on to the start-up sequence. A colour leg changes the main colour of mMaterial, and
// every update copies that colour to the mesh renderer's material, so both stay in step.
// colorTween_ holds the current leg, and starting a new fade kills it first.
void RegisterLoadingSpineCtrl() { ComponentRegistry::Register<LoadingSpineCtrl>(); }

void LoadingSpineCtrl::OnDestroy() {
    SkeletonCtrl::OnDestroy();
    if (colorTween_) colorTween_->Kill();
    colorTween_.reset();
}

void LoadingSpineCtrl::LogMissingAnimation(const std::string& line) const { Log::Warning(line); }

void LoadingSpineCtrl::Complete(TrackEntry& entry) {
    if (entry.animationName() == "2") LoadingStartup::PlayAnimation3();
}

void LoadingSpineCtrl::Move(Vector3 end, float time) { Tweens::MoveTo(transform(), end, time); }

void LoadingSpineCtrl::MoveX(float end, float time) { Tweens::MoveXTo(transform(), end, time); }

void LoadingSpineCtrl::SetScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }

void LoadingSpineCtrl::SetColor(Color c) {
    MeshRenderer* r = mRenderer.Get();
    if (std::shared_ptr<Material> m = r ? r->material() : nullptr) m->SetColor(Material::kColor, c);
}

Color LoadingSpineCtrl::MainColor() const { return mMaterial ? mMaterial->color() : Color::white(); }

void LoadingSpineCtrl::SetMainColor(Color c) {
    if (mMaterial) mMaterial->SetColor(c);
}

// The callbacks hold a Ref instead of the raw pointer and test it on every call, so a tween that
// fires after the component is gone does nothing.
TweenHandle LoadingSpineCtrl::ColorLeg(Color end, float time) {
    Ref<LoadingSpineCtrl> self(this);
    auto get = [self] { return self ? self->MainColor() : Color::white(); };
    auto set = [self](Color c) {
        if (self) self->SetMainColor(c);
    };
    TweenHandle t = Tweens::ColorTo(this, get, set, end, time);
    t->OnUpdate([self] {
        if (self) self->SetColor(self->MainColor());
    });
    return t;
}

void LoadingSpineCtrl::FladeColor(Color start, Color end, float time) {
    // A new colour tween replaces the running one instead of fighting it every frame.
    if (colorTween_) colorTween_->Kill();
    // ColorLeg takes no start colour: the tween reads it through its getter, so the main colour
    // must be set before the leg is created.
    SetMainColor(start);
    colorTween_ = ColorLeg(end, time);
}

void LoadingSpineCtrl::PingPongColor(Color start, Color end, float time) {
    if (colorTween_) colorTween_->Kill();
    SetMainColor(start);
    colorTween_ = ColorLeg(end, time);
    Ref<LoadingSpineCtrl> self(this);
    colorTween_->OnComplete([self, start, end, time] {
        LoadingSpineCtrl* c = self.Get();
        if (!c) return;
        c->SetMainColor(end);
        // Storing the return leg lets a later fade or OnDestroy kill it. It gets no completion
        // callback, so the colour swings back only once: with a time of 0.5 the whole trip takes
        // one second.
        c->colorTween_ = c->ColorLeg(start, time);
    });
}

void LoadingSpineCtrl::ResetColor() {
    MeshRenderer* r = mRenderer.Get();
    if (std::shared_ptr<Material> m = r ? r->material() : nullptr) m->SetShader(Shader::FindOrPlaceholder(kResetShader));
}

}  // namespace quendra
