// Bone following.
#include "characters/spine_follow_bone.h"

#include "characters/spine_ctrl.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animation.h"

namespace quendra {

// Makes other objects follow bones of this object's skeleton. Init has to come first, since it
// finds the skeleton and the object's own transform. Pairs are then added, and StartFollow lets
// LateUpdate copy position, rotation and scale from each bone to its follower.
void SpineFollowBone::Init() {
    mAnimation = gameObject()->GetComponent<SkeletonAnimation>();
    mTran = transform();
}

bool SpineFollowBone::SetFollow(const std::string& boneName, SpineCtrl* sp) {
    return SetFollowTranform(boneName, sp ? sp->transform() : nullptr);
}

bool SpineFollowBone::SetFollowObj(const std::string& boneName, Component* sp) {
    return SetFollowTranform(boneName, sp ? sp->transform() : nullptr);
}

bool SpineFollowBone::SetFollowTranform(const std::string& boneName, Transform* t) {
    SkeletonAnimation* anim = mAnimation.Get();
    Skeleton* skeleton = anim ? anim->skeleton() : nullptr;
    if (!skeleton || !skeleton->FindBone(boneName)) {
        Log::Warning(gameObject()->name() + " has no bone " + boneName + " to follow");
        return false;
    }
    if (!t) {
        Log::Warning(gameObject()->name() + ": no follower for bone " + boneName);
        return false;
    }
    // Equal indices in the two lists form one pair, so both must grow and shrink together.
    mBoneList.push_back(boneName);
    mSpineCtrl.emplace_back(t);
    return true;
}

void SpineFollowBone::StartFollow() {
    // Fixes how many pairs are followed; one added later waits for the next StartFollow.
    mMax = pairCount();
    mStartFollow = true;
}

void SpineFollowBone::LateUpdate() {
    if (!mStartFollow || mMax <= 0) return;
    SkeletonAnimation* anim = mAnimation.Get();
    Skeleton* skeleton = anim ? anim->skeleton() : nullptr;
    Transform* own = mTran.Get();
    if (!skeleton || !own) return;
    const Vector3 s = own->position();
    for (int i = 0; i < mMax;) {
        Transform* f = mSpineCtrl[static_cast<size_t>(i)].Get();
        if (!f) {
            // The next pair slides into this index, so i stays put and only the count drops.
            mBoneList.erase(mBoneList.begin() + i);
            mSpineCtrl.erase(mSpineCtrl.begin() + i);
            --mMax;
            continue;
        }
        // A rebuilt skeleton may lack the bone; that pair waits rather than reading a stale bone.
        if (const Bone* b = skeleton->FindBone(mBoneList[static_cast<size_t>(i)])) {
            const Vector3 p = f->parent() ? f->parent()->localScale() : Vector3::one();
            // A bone at worldX 2, a parent scale of 0.5 and a skeleton at x 10 put the follower at
            // 11. Its own z is kept, so its depth does not change.
            f->SetPosition({b->worldX * p.x + s.x, b->worldY * p.y + s.y, f->position().z});
            const Vector3 e = f->localEulerAngles();
            f->SetLocalEulerAngles({e.x, e.y, b->WorldRotationX()});
            f->SetLocalScale({b->WorldScaleX(), b->WorldScaleY(), 1});
        }
        ++i;
    }
}

}  // namespace quendra
