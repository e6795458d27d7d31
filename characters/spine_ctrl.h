// SpineCtrl: the scripts' control of one skeletal character, and the process-wide skeleton
// refresh throttle that the skeleton renderer consults before each mesh rebuild.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/lua/lua_value.h"

namespace quendra {

class AnimationState;
class GameObject;
class Material;
class MeshRenderer;
class SkeletonAnimation;
class SkeletonDataAsset;
class SkeletonRenderer;
class SpineFollowBone;
class TrackEntry;
class Transform;
struct Event;

class SpineCtrl : public Component {
    QUENDRA_COMPONENT(SpineCtrl)
public:
    static constexpr const char* kColorShader = "Spine/SkeletonColor";

    // Refresh interval in frames, at least 1.
    static inline int IntervalFrame = 1;

    Ref<SkeletonAnimation> mSpAnimation;
    Ref<GameObject> mObj;
    Ref<Transform> mTran;
    // Taken when created; null when the skeleton had no state then (never subscribed later).
    AnimationState* mState = nullptr;
    const std::string mCallClass = "BattleManager";
    const std::string mFunName = "HandleEvent";
    Ref<MeshRenderer> mRenderer;
    Ref<SpineFollowBone> mSpineFollow;  // unused
    bool mLeft = false;
    Ref<SpineFollowBone> mSb;
    LuaFunction mLuaFun;
    int mID = 0;
    std::shared_ptr<Material> mMaterial;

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
    void SetID(int id) { mID = id; }
    void OnEnd(TrackEntry&) {}
    // Replaces the completion callback; the previous reference is released.
    void SetRandomIdle(LuaFunction fun) { mLuaFun = std::move(fun); }
    void Complete(TrackEntry& entry);
    // The same for an animation named by a caller that holds no track (scripts).
    void Complete(const std::string& animationName);
    void HandleEvent(TrackEntry& entry, const Event& e);
    void Init(std::shared_ptr<SkeletonDataAsset> sd);
    void SetParent(Transform* parent);
    void SetRoot(GameObject* root);
    void SetPos(float x, float y, float z);
    void SetXY(float x, float y);
    void SetLocalPos(float x, float y, float z);
    void SetRotate(float x, float y, float z);
    void SetWorldRotate(float x, float y, float z);
    void SetLayer(int lay);
    void SetRenderOrder(int sortingOrder);
    void SetSortLayer(const std::string& layerName);
    void Move(Vector3 end, float time);
    void MoveX(float end, float time);
    void SetScale(bool b);
    void SetFlipX(bool b);
    void SetLocalScale(float x, float y, float z);
    // Setup pose, no tracks, then `name` on track 1. False (logged as information) when the
    // skeleton has no such animation or no state; the pose and tracks stay reset.
    [[nodiscard]] bool PlayAnimation(const std::string& name, bool loop);
    // Only sets `name` on track 1; on failure (logged) nothing changes.
    [[nodiscard]] bool PlayAnimationNoClear(const std::string& name, bool loop);
    void Clear();
    void Hide();
    void Show();
    void SetName(const std::string& name);
    // False (logged) when this skeleton has no bone `boneName` or the follower is null.
    [[nodiscard]] bool AddFollow(const std::string& boneName, SpineCtrl* sc);
    [[nodiscard]] bool AddFollowObj(const std::string& boneName, Component* us);
    // False (logged) before any follow pair was added.
    [[nodiscard]] bool PlayFollow();
    Vector3 GetActorPos() const;
    void ChangeMainColor(Color c);
    // Accepted from scripts without effect (only the loading character tweens its colour).
    void PingPongColor(Color, Color, float) {}
    void FladeColor(Color, Color, float) {}
    void ResetColor() {}
    void SetColor(Color) {}

    void Awake() override;
    void OnDestroy() override;

private:
    AnimationState* LiveState() const;
    SpineFollowBone* Follower();
    [[nodiscard]] bool AddFollowTransform(const std::string& boneName, Transform* t);

    int eventListener_ = 0;
    int completeListener_ = 0;
};

}  // namespace quendra
