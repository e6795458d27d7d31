// The shared part of the skeletal character controls.
#include "engine/skeleton/skeleton_ctrl.h"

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

namespace quendra {

// Drives one skeletal character through the SkeletonAnimation and MeshRenderer on its own object.
// Awake caches both components, the animation state and the material, and routes the state's
// completions to Complete; OnDestroy ends that subscription. The skeleton component can swap its
// state for a new one, so later use of the cached state goes through LiveState, which yields null
// once the two differ.
void SkeletonCtrl::Awake() {
    mObj = gameObject();
    mTran = transform();
    mSpAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    mState = mSpAnimation ? mSpAnimation->state() : nullptr;
    if (mState) {
        // The listener holds a Ref instead of this, so a completion that comes after the control
        // is gone is dropped.
        Ref<SkeletonCtrl> self(this);
        completeListener_ = mState->OnComplete([self](TrackEntry& e) {
            if (SkeletonCtrl* c = self.Get()) c->Complete(e);
        });
    }
    mRenderer = gameObject()->GetComponent<MeshRenderer>();
    if (MeshRenderer* r = mRenderer.Get()) mMaterial = r->material();
}

void SkeletonCtrl::OnDestroy() {
    // Listener ids start at 1, so 0 means that nothing was subscribed.
    if (AnimationState* s = LiveState(); s && completeListener_) s->RemoveListener(completeListener_);
    completeListener_ = 0;
}

// The skeleton may have been rebuilt with a new state since; the old one is gone then.
AnimationState* SkeletonCtrl::LiveState() const {
    SkeletonAnimation* anim = mSpAnimation.Get();
    // The cached pointer is only compared here; callers follow it only after it matches the
    // component's current state.
    return anim && mState && anim->state() == mState ? mState : nullptr;
}

void SkeletonCtrl::LogMissingAnimation(const std::string& line) const { Log::Info(line); }

void SkeletonCtrl::Init(std::shared_ptr<SkeletonDataAsset> sd) {
    if (SkeletonAnimation* anim = mSpAnimation.Get()) anim->skeletonDataAsset = std::move(sd);
}

void SkeletonCtrl::SetParent(Transform* parent) { transform()->SetParent(parent); }

void SkeletonCtrl::SetRoot(GameObject* root) {
    transform()->SetParent(root ? root->transform() : nullptr);
    // Unlike SetParent, this also resets the local scale; a null root detaches the object.
    transform()->SetLocalScale(Vector3::one());
}

void SkeletonCtrl::SetPos(float x, float y, float z) { transform()->SetPosition({x, y, z}); }

void SkeletonCtrl::SetXY(float x, float y) { transform()->SetPosition({x, y, transform()->position().z}); }

void SkeletonCtrl::SetLocalPos(float x, float y, float z) { transform()->SetLocalPosition({x, y, z}); }

void SkeletonCtrl::SetRotate(float x, float y, float z) {
    // Keeps the half turn set by SetFlipX: facing left, (0, 0, 30) becomes (0, 180, 30).
    transform()->SetLocalEulerAngles(mLeft ? Vector3{x, y + 180, z} : Vector3{x, y, z});
}

void SkeletonCtrl::SetWorldRotate(float x, float y, float z) { transform()->SetEulerAngles({x, y, z}); }

void SkeletonCtrl::SetLayer(int lay) { gameObject()->SetLayer(lay); }

void SkeletonCtrl::SetRenderOrder(int sortingOrder) {
    if (MeshRenderer* r = mRenderer.Get()) r->SetSortingOrder(sortingOrder);
}

void SkeletonCtrl::SetFlipX(bool b) {
    mLeft = b;
    // Replaces the whole local rotation, so an angle from SetRotate must be set again after a
    // flip.
    transform()->SetLocalEulerAngles(b ? Vector3{0, 180, 0} : Vector3{0, 0, 0});
}

void SkeletonCtrl::SetLocalScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }

bool SkeletonCtrl::PlayAnimation(const std::string& name, bool loop) {
    SkeletonAnimation* anim = mSpAnimation.Get();
    AnimationState* state = LiveState();
    // Animations leave unkeyed bones and slots as they are, so without this reset the previous
    // animation's pose would show through.
    if (anim && anim->skeleton()) anim->skeleton()->SetToSetupPose();
    // SetAnimation replaces only its own track; clearing all of them also stops whatever plays on
    // the others, such as track 0.
    if (state) state->ClearTracks();
    if (!state || !state->SetAnimation(1, name, loop)) {
        LogMissingAnimation(gameObject()->name() + " is not found animation name " + name);
        return false;
    }
    return true;
}

void SkeletonCtrl::Clear() { World::Get().Destroy(gameObject()); }

void SkeletonCtrl::Hide() { gameObject()->SetActive(false); }

void SkeletonCtrl::Show() { gameObject()->SetActive(true); }

void SkeletonCtrl::SetName(const std::string& name) { gameObject()->SetName(name); }

Vector3 SkeletonCtrl::GetActorPos() const { return transform()->position(); }

void SkeletonCtrl::ChangeMainColor(Color c) {
    MeshRenderer* r = mRenderer.Get();
    // Read from the renderer at each call, not from the cached mMaterial.
    std::shared_ptr<Material> m = r ? r->material() : nullptr;
    if (!m) return;
    m->SetShader(Shader::FindOrPlaceholder(kColorShader));
    m->SetColor(Material::kColor, c);
}

}  // namespace quendra
