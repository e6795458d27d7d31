// The loading character's control.
#include "update/loading_spine_ctrl.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animation.h"
#include "update/loading_startup.h"

namespace quendra {

// Drives one skeleton character: placement, animation on track 1 and colour changes of its
// material. Awake looks up the animation, its state and the renderer once, and later calls work on
// those references, so the skeleton has to be initialized before this component is added.
// PlayAnimation reaches the state through LiveState, which refuses a state that the skeleton no
// longer uses. Completions come back through Complete, where the end of "2" moves the start-up on.
// At most one colour tween is held in colorTween_, and a new one kills it first.
void RegisterLoadingSpineCtrl() { ComponentRegistry::Register<LoadingSpineCtrl>(); }

void LoadingSpineCtrl::Awake() {
    mObj = gameObject();
    mTran = transform();
    mSpAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    mState = mSpAnimation ? mSpAnimation->state() : nullptr;
    if (mState) {
        // Animation events are left alone: nothing of the loading character reaches a script.
        Ref<LoadingSpineCtrl> self(this);
        // The listener holds a Ref and not a bare this, so a completion that arrives after the
        // component is gone does nothing.
        completeListener_ = mState->OnComplete([self](TrackEntry& e) {
            if (LoadingSpineCtrl* c = self.Get()) c->Complete(e);
        });
    }
    mRenderer = gameObject()->GetComponent<MeshRenderer>();
    if (MeshRenderer* r = mRenderer.Get()) mMaterial = r->material();
}

void LoadingSpineCtrl::OnDestroy() {
    // Removal goes through LiveState because a replaced state must not be touched. An id of 0
    // means that no listener was added.
    if (AnimationState* s = LiveState(); s && completeListener_) s->RemoveListener(completeListener_);
    completeListener_ = 0;
    if (colorTween_) colorTween_->Kill();
    colorTween_.reset();
}

// The skeleton may have been rebuilt with a new state since; the old one is gone then.
AnimationState* LoadingSpineCtrl::LiveState() const {
    SkeletonAnimation* anim = mSpAnimation.Get();
    // mState is only compared here, not followed, so a stale pointer does no harm. Nothing in this
    // class takes the new state after a rebuild; from then on PlayAnimation returns false.
    return anim && mState && anim->state() == mState ? mState : nullptr;
}

void LoadingSpineCtrl::Complete(TrackEntry& entry) {
    // Looping animations complete again and again, so the name decides. PlayAnimation3 can
    // re-enter PlayAnimation on this character and clear its tracks, so entry should not be used
    // after the call.
    if (entry.animationName() == "2") LoadingStartup::PlayAnimation3();
}

void LoadingSpineCtrl::Init(std::shared_ptr<SkeletonDataAsset> sd) {
    if (SkeletonAnimation* anim = mSpAnimation.Get()) anim->skeletonDataAsset = std::move(sd);
}

void LoadingSpineCtrl::SetParent(Transform* parent) { transform()->SetParent(parent); }

void LoadingSpineCtrl::SetRoot(GameObject* root) {
    transform()->SetParent(root ? root->transform() : nullptr);
    // Overwrites any earlier scale, so SetScale has to come after SetRoot. A null root detaches
    // the character.
    transform()->SetLocalScale(Vector3::one());
}

void LoadingSpineCtrl::SetPos(float x, float y, float z) { transform()->SetPosition({x, y, z}); }

void LoadingSpineCtrl::SetXY(float x, float y) { transform()->SetPosition({x, y, transform()->position().z}); }

void LoadingSpineCtrl::SetLocalPos(float x, float y, float z) { transform()->SetLocalPosition({x, y, z}); }

void LoadingSpineCtrl::SetRotate(float x, float y, float z) {
    // Facing left is a half turn about y, which has to be added again here or a rotation would
    // undo the flip: with mLeft set, (0, 30, 0) becomes (0, 210, 0).
    transform()->SetLocalEulerAngles(mLeft ? Vector3{x, y + 180, z} : Vector3{x, y, z});
}

void LoadingSpineCtrl::SetWorldRotate(float x, float y, float z) { transform()->SetEulerAngles({x, y, z}); }

void LoadingSpineCtrl::SetLayer(int lay) { gameObject()->SetLayer(lay); }

void LoadingSpineCtrl::SetRenderOrder(int sortingOrder) {
    if (MeshRenderer* r = mRenderer.Get()) r->SetSortingOrder(sortingOrder);
}

void LoadingSpineCtrl::Move(Vector3 end, float time) { Tweens::MoveTo(transform(), end, time); }

void LoadingSpineCtrl::MoveX(float end, float time) { Tweens::MoveXTo(transform(), end, time); }

void LoadingSpineCtrl::SetScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }

void LoadingSpineCtrl::SetFlipX(bool b) {
    mLeft = b;
    // Sets the whole rotation, so angles given earlier to SetRotate are lost; flip first, then
    // rotate.
    transform()->SetLocalEulerAngles(b ? Vector3{0, 180, 0} : Vector3{0, 0, 0});
}

void LoadingSpineCtrl::SetLocalScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }

bool LoadingSpineCtrl::PlayAnimation(const std::string& name, bool loop) {
    SkeletonAnimation* anim = mSpAnimation.Get();
    AnimationState* state = LiveState();
    if (anim && anim->skeleton()) anim->skeleton()->SetToSetupPose();
    if (state) state->ClearTracks();
    if (!state || !state->SetAnimation(1, name, loop)) {
        Log::Warning(gameObject()->name() + " is not found animation name " + name);
        return false;
    }
    return true;
}

void LoadingSpineCtrl::Clear() { World::Get().Destroy(gameObject()); }

void LoadingSpineCtrl::Hide() { gameObject()->SetActive(false); }

void LoadingSpineCtrl::Show() { gameObject()->SetActive(true); }

void LoadingSpineCtrl::SetName(const std::string& name) { gameObject()->SetName(name); }

Vector3 LoadingSpineCtrl::GetActorPos() const { return transform()->position(); }

void LoadingSpineCtrl::ChangeMainColor(Color c) {
    MeshRenderer* r = mRenderer.Get();
    std::shared_ptr<Material> m = r ? r->material() : nullptr;
    if (!m) return;
    m->SetShader(Shader::FindOrPlaceholder(kColorShader));
    m->SetColor(Material::kColor, c);
}

void LoadingSpineCtrl::SetColor(Color c) {
    MeshRenderer* r = mRenderer.Get();
    if (std::shared_ptr<Material> m = r ? r->material() : nullptr) m->SetColor(Material::kColor, c);
}

// White stands in when there is no material, which gives a tween something to read.
Color LoadingSpineCtrl::MainColor() const { return mMaterial ? mMaterial->color() : Color::white(); }

void LoadingSpineCtrl::SetMainColor(Color c) {
    if (mMaterial) mMaterial->SetColor(c);
}

TweenHandle LoadingSpineCtrl::ColorLeg(Color end, float time) {
    Ref<LoadingSpineCtrl> self(this);
    auto get = [self] { return self ? self->MainColor() : Color::white(); };
    auto set = [self](Color c) {
        if (self) self->SetMainColor(c);
    };
    TweenHandle t = Tweens::ColorTo(this, get, set, end, time);
    // Each step first writes the main colour to mMaterial through the setter; this then copies it
    // to the renderer's material as looked up at that moment.
    t->OnUpdate([self] {
        if (self) self->SetColor(self->MainColor());
    });
    return t;
}

void LoadingSpineCtrl::FladeColor(Color start, Color end, float time) {
    // A new colour tween replaces the running one instead of fighting it every frame.
    if (colorTween_) colorTween_->Kill();
    // The tween reads its starting value from the main colour, so start must be written before the
    // leg is made.
    SetMainColor(start);
    colorTween_ = ColorLeg(end, time);
}

void LoadingSpineCtrl::PingPongColor(Color start, Color end, float time) {
    // colorTween_ holds whichever leg is running, so this also stops a ping-pong that is already
    // on its way back.
    if (colorTween_) colorTween_->Kill();
    SetMainColor(start);
    colorTween_ = ColorLeg(end, time);
    Ref<LoadingSpineCtrl> self(this);
    colorTween_->OnComplete([self, start, end, time] {
        LoadingSpineCtrl* c = self.Get();
        if (!c) return;
        // Puts the colour exactly on end before the way back begins.
        c->SetMainColor(end);
        // The second leg gets no completion callback, which is what limits the run to one round: a
        // time of 0.5 gives half a second out and half a second back.
        c->colorTween_ = c->ColorLeg(start, time);
    });
}

void LoadingSpineCtrl::ResetColor() {
    MeshRenderer* r = mRenderer.Get();
    if (std::shared_ptr<Material> m = r ? r->material() : nullptr) m->SetShader(Shader::FindOrPlaceholder(kResetShader));
}

}  // namespace quendra
