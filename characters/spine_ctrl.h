// SpineCtrl: the scripts' control of one skeletal character (SkeletonCtrl, plus its followers,
// colliders and the scripts' completion callback), and the process-wide skeleton refresh throttle
// that the skeleton renderer consults before each mesh rebuild.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/type_description.h"
#include "engine/lua/lua_value.h"
#include "engine/skeleton/skeleton_ctrl.h"
#include "framework/shell_context.h"

namespace quendra {

class SkeletonRenderer;
class SpineFollowBone;
struct Event;

class SpineCtrl : public SkeletonCtrl {
    QUENDRA_COMPONENT(SpineCtrl)
public:
    // Refresh interval in frames, at least 1.
    struct ThrottleState {
        int IntervalFrame = 1;
    };
    static inline int& IntervalFrame = ShellContext::State<ThrottleState>().IntervalFrame;

    const std::string mCallClass = "BattleManager";
    const std::string mFunName = "HandleEvent";
    Ref<SpineFollowBone> mSpineFollow;  // unused
    Ref<SpineFollowBone> mSb;
    LuaFunction mLuaFun;

    // False (logged, nothing changed) for an interval below 1. Phases already handed out are
    // brought below the new interval at their next late update.
    [[nodiscard]] static bool SetIntervalFrame(int num);
    static int GetIntervalFrame() { return IntervalFrame; }
    // The throttle's decision for one late update of `r`; true lets the rebuild run.
    static bool RefreshGate(SkeletonRenderer& r);
    // Installs RefreshGate in the skeleton renderer.
    static void InstallRefreshGate();

    void AddSpineCollider2D();
    void EnableSpineCollider2D(bool enable);
    // Replaces the completion callback; the previous reference is released.
    void SetRandomIdle(LuaFunction fun) { mLuaFun = std::move(fun); }
    void Complete(TrackEntry& entry) override;
    // The same for an animation named by a caller that holds no track (scripts).
    void Complete(const std::string& animationName);
    void HandleEvent(TrackEntry& entry, const Event& e);
    void SetSortLayer(const std::string& layerName);
    void Move(Vector3 end, float time);
    void MoveX(float end, float time);
    void SetScale(bool b);
    // Only sets `name` on track 1; on failure (logged) nothing changes.
    [[nodiscard]] bool PlayAnimationNoClear(const std::string& name, bool loop);
    // False (logged) when this skeleton has no bone `boneName` or the follower is null.
    [[nodiscard]] bool AddFollow(const std::string& boneName, SpineCtrl* sc);
    [[nodiscard]] bool AddFollowObj(const std::string& boneName, Component* us);
    // False (logged) before any follow pair was added.
    [[nodiscard]] bool PlayFollow();
    // Accepted from scripts without effect (only the loading character tweens its colour).
    void PingPongColor(Color, Color, float) {}
    void FladeColor(Color, Color, float) {}
    void ResetColor() {}
    void SetColor(Color) {}

    void Awake() override;
    void OnDestroy() override;

private:
    SpineFollowBone* Follower();
    [[nodiscard]] bool AddFollowTransform(const std::string& boneName, Transform* t);

    int eventListener_ = 0;
};

template <>
struct TypeDescription<SpineCtrl> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("mID", &SpineCtrl::mID, kScriptsOnly);
        d.field("mLeft", &SpineCtrl::mLeft, kScriptsOnly);
    }
};

}  // namespace quendra
