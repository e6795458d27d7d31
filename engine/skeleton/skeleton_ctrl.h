// SkeletonCtrl: what every control of one skeletal character does — placing and turning it,
// playing its animations from the setup pose, its render order and main colour — over the
// SkeletonAnimation and MeshRenderer of its object. The concrete controls add what their
// callers need and decide what a completed animation means.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class AnimationState;
class GameObject;
class Material;
class MeshRenderer;
class SkeletonAnimation;
class SkeletonDataAsset;
class TrackEntry;
class Transform;

class SkeletonCtrl : public Component {
public:
    static constexpr const char* kColorShader = "Spine/SkeletonColor";

    Ref<SkeletonAnimation> mSpAnimation;
    Ref<GameObject> mObj;
    Ref<Transform> mTran;
    // Taken when created; null when the skeleton had no state then (never subscribed later).
    AnimationState* mState = nullptr;
    Ref<MeshRenderer> mRenderer;
    bool mLeft = false;
    int mID = 0;
    // The renderer's own material instance, taken when created.
    std::shared_ptr<Material> mMaterial;

    void SetID(int id) { mID = id; }
    void OnEnd(TrackEntry&) {}
    // Completion of any track of the skeleton's state.
    virtual void Complete(TrackEntry& entry) = 0;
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
    // The colour shader on the renderer's material, with `c` as its colour.
    void ChangeMainColor(Color c);

    void Awake() override;
    void OnDestroy() override;

protected:
    // The state taken when created, while the skeleton still has it.
    AnimationState* LiveState() const;
    // How a missing animation is logged.
    virtual void LogMissingAnimation(const std::string& line) const;

private:
    int completeListener_ = 0;
};

}  // namespace quendra
