// LoadingSpineCtrl: the loading screen's own control of its character. Like the scripts'
// character control, minus what only battle characters need; it adds colour tweens of the
// character's material, and the end of its animation "2" moves the start-up on (PlayAnimation3).
// Not exported to scripts: the loading screen finds it on its character and calls it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/tween.h"

namespace quendra {

class AnimationState;
class GameObject;
class Material;
class MeshRenderer;
class SkeletonAnimation;
class SkeletonDataAsset;
class TrackEntry;
class Transform;

class LoadingSpineCtrl : public Component {
    QUENDRA_COMPONENT(LoadingSpineCtrl)
public:
    static constexpr const char* kResetShader = "Spine/SkeletonNew";
    static constexpr const char* kColorShader = "Spine/SkeletonColor";

    Ref<SkeletonAnimation> mSpAnimation;
    Ref<GameObject> mObj;
    Ref<Transform> mTran;
    // Taken when created; null when the skeleton had no state then (never subscribed later).
    AnimationState* mState = nullptr;
    const std::string mCallClass = "LoadingCtrl";  // events are never forwarded to it
    const std::string mFunName = "HandleEvent";
    Ref<MeshRenderer> mRenderer;
    bool mLeft = false;
    int mID = 0;
    // The renderer's own material instance, taken when created.
    std::shared_ptr<Material> mMaterial;

    void SetID(int id) { mID = id; }
    void OnEnd(TrackEntry&) {}
    // Completion of any track: the end of "2" runs the second closing animation.
    void Complete(TrackEntry& entry);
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
    void Move(Vector3 end, float time);
    void MoveX(float end, float time);
    void SetScale(float x, float y, float z);
    void SetFlipX(bool b);
    void SetLocalScale(float x, float y, float z);
    // Setup pose, no tracks, then `name` on track 1. False (logged) when the skeleton has no
    // such animation or no state; the pose and tracks are reset all the same.
    [[nodiscard]] bool PlayAnimation(const std::string& name, bool loop);
    void Clear();
    void Hide();
    void Show();
    void SetName(const std::string& name);
    Vector3 GetActorPos() const;
    void ChangeMainColor(Color c);

    // "_Color" of the mesh renderer's material instance.
    void SetColor(Color c);
    // Main colour from `start` to `end` over `time` seconds.
    void FladeColor(Color start, Color end, float time);
    // From `start` to `end` and back over `time` seconds each, once.
    void PingPongColor(Color start, Color end, float time);
    void ResetColor();

    void Awake() override;
    void OnDestroy() override;

private:
    AnimationState* LiveState() const;
    Color MainColor() const;
    void SetMainColor(Color c);
    // Tweens the main colour, re-applying it through SetColor on every step.
    TweenHandle ColorLeg(Color end, float time);

    int completeListener_ = 0;
    TweenHandle colorTween_;
};

void RegisterLoadingSpineCtrl();

}  // namespace quendra
