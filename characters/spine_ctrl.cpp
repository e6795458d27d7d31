// The scripts' character control.
#include "characters/spine_ctrl.h"

#include "characters/spine_collider_2d.h"
#include "characters/spine_follow_bone.h"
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
#include "engine/ui/tween.h"
#include "scripting/call_bridge.h"

namespace quendra {

// Gives scripts control of one character and thins out skeleton refreshes for the whole process.
// Awake caches the skeleton, its animation state and the renderer, and subscribes two listeners:
// animation events go on to a named script function, completed animations to the Lua callback in
// mLuaFun. The play methods reach the state through LiveState, which rejects one the skeleton has
// since replaced. Bone following is handed to a SpineFollowBone, fetched or added on first use.
// RefreshGate reads the interval on each call, so a new value needs no message to the renderers.
bool SpineCtrl::SetIntervalFrame(int num) {
    if (num < 1) {
        Log::Warning("SetIntervalFrame: interval must be at least 1, got " + std::to_string(num));
        return false;
    }
    IntervalFrame = num;
    return true;
}

bool SpineCtrl::RefreshGate(SkeletonRenderer& r) {
    // IntervalFrame is public and can be written without SetIntervalFrame, so the lower bound is
    // applied again; a zero would make the modulo below undefined.
    const int n = IntervalFrame < 1 ? 1 : IntervalFrame;
    if (r.mSage < 0) {
        // A negative mSage means no phase has been given yet. Phases are dealt in turn to spread
        // the rebuilds over the frames: with n = 3 and the counter at 0, four renderers get 0, 1,
        // 2 and 0.
        r.mSage = SkeletonRenderer::mStaticFrame % n;
        SkeletonRenderer::mStaticFrame += 1;
    } else if (r.mSage >= n) {
        // The interval shrank since this phase was given: a phase >= n would never match again.
        r.mSage %= n;
    }
    const int before = r.mFrame;
    // Restarting at 1 avoids signed overflow and keeps 0 for a renderer that has not been updated
    // yet.
    r.mFrame = before == INT32_MAX ? 1 : before + 1;
    // The first update passes whatever the phase is; otherwise a new skeleton could wait up to n -
    // 1 further updates for its mesh.
    if (before == 0) return true;
    // With n = 3 and phase 2, a new renderer rebuilds on update 1 by the rule above, then on 2, 5,
    // 8 and so on.
    return r.mFrame % n == r.mSage;
}

void SpineCtrl::InstallRefreshGate() { SkeletonRenderer::SetUpdateGate(&SpineCtrl::RefreshGate); }

void SpineCtrl::Awake() {
    mObj = gameObject();
    mTran = transform();
    mSpAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    mState = mSpAnimation ? mSpAnimation->state() : nullptr;
    if (mState) {
        // The listeners capture a Ref instead of this, so a callback that arrives after the
        // component is gone finds null and does nothing.
        Ref<SpineCtrl> self(this);
        eventListener_ = mState->OnEvent([self](TrackEntry& t, const Event& e) {
            if (SpineCtrl* c = self.Get()) c->HandleEvent(t, e);
        });
        completeListener_ = mState->OnComplete([self](TrackEntry& t) {
            if (SpineCtrl* c = self.Get()) c->Complete(t);
        });
    }
    mRenderer = gameObject()->GetComponent<MeshRenderer>();
    if (MeshRenderer* r = mRenderer.Get()) mMaterial = r->material();
}

void SpineCtrl::OnDestroy() {
    // The ids belong to the state that issued them, so they are handed back only if the skeleton
    // still uses that state.
    if (AnimationState* s = LiveState()) {
        if (eventListener_) s->RemoveListener(eventListener_);
        if (completeListener_) s->RemoveListener(completeListener_);
    }
    eventListener_ = completeListener_ = 0;
    // Lets go of the script function now, so a destroyed component does not keep it alive.
    mLuaFun = LuaFunction();
}

// The skeleton may have been rebuilt with a new state since; the old one is gone then.
AnimationState* SpineCtrl::LiveState() const {
    SkeletonAnimation* anim = mSpAnimation.Get();
    // Only the pointers are compared: mState is not dereferenced until it is known to be the
    // skeleton's current state.
    return anim && mState && anim->state() == mState ? mState : nullptr;
}

void SpineCtrl::AddSpineCollider2D() { gameObject()->AddComponent<SpineCollider2D>(); }

void SpineCtrl::EnableSpineCollider2D(bool enable) {
    if (SpineCollider2D* c = gameObject()->GetComponent<SpineCollider2D>()) c->SetEnable(enable);
}

void SpineCtrl::Complete(TrackEntry& entry) { Complete(entry.animationName()); }

void SpineCtrl::Complete(const std::string& animationName) {
    if (mLuaFun.IsNull()) return;
    // Copied: the callback may replace mLuaFun (SetRandomIdle) while it runs.
    LuaFunction fn = mLuaFun;
    (void)fn.Call(mID, animationName);
}

// Passes on just the integer carried by the event; unlike Complete, it does not send mID.
void SpineCtrl::HandleEvent(TrackEntry&, const Event& e) { (void)Util::CallMethod(mCallClass, mFunName, e.intValue); }

void SpineCtrl::Init(std::shared_ptr<SkeletonDataAsset> sd) {
    // Only the asset reference changes here. mState remains the one found in Awake.
    if (SkeletonAnimation* anim = mSpAnimation.Get()) anim->skeletonDataAsset = std::move(sd);
}

void SpineCtrl::SetParent(Transform* parent) { transform()->SetParent(parent); }

void SpineCtrl::SetRoot(GameObject* root) {
    transform()->SetParent(root ? root->transform() : nullptr);
    // Set after the parent, so the object ends with local scale 1 whatever reparenting did to it.
    transform()->SetLocalScale(Vector3::one());
}

void SpineCtrl::SetPos(float x, float y, float z) { transform()->SetPosition({x, y, z}); }

void SpineCtrl::SetXY(float x, float y) { transform()->SetPosition({x, y, transform()->position().z}); }

void SpineCtrl::SetLocalPos(float x, float y, float z) { transform()->SetLocalPosition({x, y, z}); }

void SpineCtrl::SetRotate(float x, float y, float z) {
    // A character flipped to the left keeps its half turn: (0, 30, 0) becomes (0, 210, 0). Without
    // this, a rotation from a script would undo SetFlipX.
    transform()->SetLocalEulerAngles(mLeft ? Vector3{x, y + 180, z} : Vector3{x, y, z});
}

void SpineCtrl::SetWorldRotate(float x, float y, float z) { transform()->SetEulerAngles({x, y, z}); }

void SpineCtrl::SetLayer(int lay) { gameObject()->SetLayer(lay); }

void SpineCtrl::SetRenderOrder(int sortingOrder) {
    if (MeshRenderer* r = mRenderer.Get()) r->SetSortingOrder(sortingOrder);
}

void SpineCtrl::SetSortLayer(const std::string& layerName) {
    if (MeshRenderer* r = mRenderer.Get()) r->SetSortingLayerName(layerName);
}

void SpineCtrl::Move(Vector3 end, float time) { Tweens::MoveTo(transform(), end, time); }

void SpineCtrl::MoveX(float end, float time) { Tweens::MoveXTo(transform(), end, time); }

// Mirrors through a negative x scale and leaves mLeft alone, so SetRotate does not know of it. It
// also replaces any size given by SetLocalScale.
void SpineCtrl::SetScale(bool b) { transform()->SetLocalScale(b ? Vector3{-1, 1, 1} : Vector3{1, 1, 1}); }

void SpineCtrl::SetFlipX(bool b) {
    // Remembered for later SetRotate calls; the line below also resets the x and z angles to 0.
    mLeft = b;
    transform()->SetLocalEulerAngles(b ? Vector3{0, 180, 0} : Vector3{0, 0, 0});
}

void SpineCtrl::SetLocalScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }

bool SpineCtrl::PlayAnimation(const std::string& name, bool loop) {
    SkeletonAnimation* anim = mSpAnimation.Get();
    AnimationState* state = LiveState();
    // Bones that the new animation does not key would otherwise stay where the previous one left
    // them. This happens before the name is looked up, so a wrong name also stops the running
    // animation.
    if (anim && anim->skeleton()) anim->skeleton()->SetToSetupPose();
    if (state) state->ClearTracks();
    // A missing or replaced state ends here too, with the same message as an unknown name.
    if (!state || !state->SetAnimation(1, name, loop)) {
        Log::Info(gameObject()->name() + " is not found animation name " + name);
        return false;
    }
    return true;
}

bool SpineCtrl::PlayAnimationNoClear(const std::string& name, bool loop) {
    AnimationState* state = LiveState();
    if (!state || !state->SetAnimation(1, name, loop)) {
        Log::Info(gameObject()->name() + " is not found animation name " + name);
        return false;
    }
    return true;
}

// Destroys the whole game object, not just its tracks or this component.
void SpineCtrl::Clear() { World::Get().Destroy(gameObject()); }

void SpineCtrl::Hide() { gameObject()->SetActive(false); }

void SpineCtrl::Show() { gameObject()->SetActive(true); }

void SpineCtrl::SetName(const std::string& name) { gameObject()->SetName(name); }

SpineFollowBone* SpineCtrl::Follower() {
    if (!mSb) {
        SpineFollowBone* f = gameObject()->GetComponent<SpineFollowBone>();
        if (!f) {
            f = gameObject()->AddComponent<SpineFollowBone>();
            // The follower finds its skeleton and transform only in Init, and refuses each pair
            // until it has a skeleton.
            f->Init();
        }
        mSb = f;
    }
    return mSb.Get();
}

bool SpineCtrl::AddFollowTransform(const std::string& boneName, Transform* t) {
    SpineFollowBone* f = Follower();
    // AddFollow and AddFollowObj both end here. They turn a null argument into a null transform,
    // which the follower logs and rejects.
    return f && f->SetFollowTranform(boneName, t);
}

bool SpineCtrl::AddFollow(const std::string& boneName, SpineCtrl* sc) {
    return AddFollowTransform(boneName, sc ? sc->transform() : nullptr);
}

bool SpineCtrl::AddFollowObj(const std::string& boneName, Component* us) {
    return AddFollowTransform(boneName, us ? us->transform() : nullptr);
}

bool SpineCtrl::PlayFollow() {
    // Reads mSb directly, because Follower() would add an empty component just to start it.
    SpineFollowBone* f = mSb.Get();
    if (!f) {
        Log::Warning(gameObject()->name() + ": PlayFollow before any AddFollow");
        return false;
    }
    f->StartFollow();
    return true;
}

Vector3 SpineCtrl::GetActorPos() const { return transform()->position(); }

void SpineCtrl::ChangeMainColor(Color c) {
    MeshRenderer* r = mRenderer.Get();
    std::shared_ptr<Material> m = r ? r->material() : nullptr;
    // Without a renderer or material the call does nothing and logs nothing.
    if (!m) return;
    m->SetShader(Shader::FindOrPlaceholder(kColorShader));
    m->SetColor(Material::kColor, c);
}

}  // namespace quendra
