// The scripts' character control.
#include "characters/spine_ctrl.h"

#include "characters/spine_collider_2d.h"
#include "characters/spine_follow_bone.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/tween.h"
#include "scripting/call_bridge.h"

namespace quendra {

// Lets scripts drive one skeletal character and throttles skeleton refreshes for the whole
// process. Once InstallRefreshGate has run, the renderer asks RefreshGate at its late updates
// whether to rebuild; the interval is shared, while phase and frame count live in each renderer.
// For a character, Awake subscribes to animation events, which HandleEvent passes to the scripts,
// and Complete calls the function stored by SetRandomIdle. The follow calls share one
// SpineFollowBone, made on first need.
bool SpineCtrl::SetIntervalFrame(int num) {
    if (num < 1) {
        Log::Warning("SetIntervalFrame: interval must be at least 1, got " + std::to_string(num));
        return false;
    }
    IntervalFrame = num;
    return true;
}

// Spreads rebuilds over frames: with n = 3, renderers get phases 0, 1, 2, 0 in the order of their
// first late update. A renderer with phase 2 passes at counts 1, 2, 5 and 8, the first because a
// first update is let through.
bool SpineCtrl::RefreshGate(SkeletonRenderer& r) {
    // IntervalFrame is public and can be written without SetIntervalFrame, so the floor of 1 is
    // applied again to keep the modulo from dividing by zero.
    const int n = IntervalFrame < 1 ? 1 : IntervalFrame;
    if (r.mSage < 0) {
        r.mSage = SkeletonRenderer::mStaticFrame % n;
        SkeletonRenderer::mStaticFrame += 1;
    } else if (r.mSage >= n) {
        // The interval shrank since this phase was given: a phase >= n would never match again.
        r.mSage %= n;
    }
    const int before = r.mFrame;
    // Wraps to 1 and not to 0, because 0 marks a renderer that has not been updated yet.
    r.mFrame = before == INT32_MAX ? 1 : before + 1;
    if (before == 0) return true;
    return r.mFrame % n == r.mSage;
}

void SpineCtrl::InstallRefreshGate() { SkeletonRenderer::SetUpdateGate(&SpineCtrl::RefreshGate); }

void SpineCtrl::Awake() {
    SkeletonCtrl::Awake();
    if (mState) {
        // The listener holds a Ref instead of `this`, so an event arriving after the component is
        // gone finds null and is ignored.
        Ref<SpineCtrl> self(this);
        eventListener_ = mState->OnEvent([self](TrackEntry& t, const Event& e) {
            if (SpineCtrl* c = self.Get()) c->HandleEvent(t, e);
        });
    }
}

void SpineCtrl::OnDestroy() {
    // An id of 0 means that no listener was registered.
    if (AnimationState* s = LiveState(); s && eventListener_) s->RemoveListener(eventListener_);
    eventListener_ = 0;
    mLuaFun = LuaFunction();
    SkeletonCtrl::OnDestroy();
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

void SpineCtrl::HandleEvent(TrackEntry&, const Event& e) { (void)Util::CallMethod(mCallClass, mFunName, e.intValue); }

void SpineCtrl::SetSortLayer(const std::string& layerName) {
    if (MeshRenderer* r = mRenderer.Get()) r->SetSortingLayerName(layerName);
}

void SpineCtrl::Move(Vector3 end, float time) { Tweens::MoveTo(transform(), end, time); }

void SpineCtrl::MoveX(float end, float time) { Tweens::MoveXTo(transform(), end, time); }

void SpineCtrl::SetScale(bool b) { transform()->SetLocalScale(b ? Vector3{-1, 1, 1} : Vector3{1, 1, 1}); }

bool SpineCtrl::PlayAnimationNoClear(const std::string& name, bool loop) {
    AnimationState* state = LiveState();
    if (!state || !state->SetAnimation(1, name, loop)) {
        LogMissingAnimation(gameObject()->name() + " is not found animation name " + name);
        return false;
    }
    return true;
}

// Init is called only on a component added here; one found on the object is taken as it is.
SpineFollowBone* SpineCtrl::Follower() {
    if (!mSb) {
        SpineFollowBone* f = gameObject()->GetComponent<SpineFollowBone>();
        if (!f) {
            f = gameObject()->AddComponent<SpineFollowBone>();
            f->Init();
        }
        mSb = f;
    }
    return mSb.Get();
}

bool SpineCtrl::AddFollowTransform(const std::string& boneName, Transform* t) {
    SpineFollowBone* f = Follower();
    return f && f->SetFollowTranform(boneName, t);
}

bool SpineCtrl::AddFollow(const std::string& boneName, SpineCtrl* sc) {
    return AddFollowTransform(boneName, sc ? sc->transform() : nullptr);
}

bool SpineCtrl::AddFollowObj(const std::string& boneName, Component* us) {
    return AddFollowTransform(boneName, us ? us->transform() : nullptr);
}

bool SpineCtrl::PlayFollow() {
    // Reads mSb directly, since Follower() would create a component and hide that no follow pair
    // was added.
    SpineFollowBone* f = mSb.Get();
    if (!f) {
        Log::Warning(gameObject()->name() + ": PlayFollow before any AddFollow");
        return false;
    }
    f->StartFollow();
    return true;
}

}  // namespace quendra
