// Bone positions for scripts.
#include "characters/spine_util_tool.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animation.h"

namespace quendra {

// Steps from object to SkeletonAnimation to skeleton to bone, where a null at one step skips the
// rest, so a null object also yields zeros. The z comes from the object's transform.
Vector3 SpineUtilTool::GetBoneWorldPos(GameObject* obj, const std::string& name) {
    SkeletonAnimation* anim = obj ? obj->GetComponent<SkeletonAnimation>() : nullptr;
    Skeleton* skeleton = anim ? anim->skeleton() : nullptr;
    const Bone* b = skeleton ? skeleton->FindBone(name) : nullptr;
    if (!b) return {0, 0, 0};
    return {b->worldX, b->worldY, obj->transform()->position().z};
}

}  // namespace quendra
