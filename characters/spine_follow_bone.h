// SpineFollowBone: moves follower objects onto bones of the skeleton on the same object, every
// frame after all updates (position, rotation and scale).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

class SkeletonAnimation;
class SpineCtrl;
class Transform;

class SpineFollowBone : public Component {
    QUENDRA_COMPONENT(SpineFollowBone)
public:
    Ref<SkeletonAnimation> mAnimation;
    // Bones by name: the skeleton may be rebuilt, so bones are looked up each frame.
    std::vector<std::string> mBoneList;
    std::vector<Ref<Transform>> mSpineCtrl;
    bool mStartFollow = false;
    int mMax = 0;
    Ref<Transform> mTran;

    void Init();
    // Each appends one pair; false (logged, nothing added) without such a bone or follower.
    [[nodiscard]] bool SetFollow(const std::string& boneName, SpineCtrl* sp);
    [[nodiscard]] bool SetFollowObj(const std::string& boneName, Component* sp);
    [[nodiscard]] bool SetFollowTranform(const std::string& boneName, Transform* t);
    // Follows the pairs added so far.
    void StartFollow();
    int pairCount() const { return static_cast<int>(mBoneList.size()); }

    void LateUpdate() override;
};

}  // namespace quendra
