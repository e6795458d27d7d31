// SpineUtilTool: reads bone positions of skeleton objects for scripts.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace quendra {

class GameObject;

class SpineUtilTool {
public:
    // (bone world x, bone world y, obj's world z) in the skeleton's own space; (0, 0, 0) without
    // a skeleton or such a bone.
    static Vector3 GetBoneWorldPos(GameObject* obj, const std::string& name);
};

}  // namespace quendra
