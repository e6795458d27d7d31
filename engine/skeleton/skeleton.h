// A skeleton built from skeleton data: bones in their current pose with world transforms, and slots
// with their current attachment and colour. World coordinates are the skeleton's own space
// (relative to the skeleton's object, before the object's transform).
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeleton/skeleton_data.h"

namespace quendra {

class Skeleton;

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { SetToSetupPose(); }

    const BoneData& data() const { return *data_; }
    Bone* parent() const { return parent_; }

    // Local pose, relative to the parent bone.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform: a 2x2 matrix (a b / c d) and a translation.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void SetToSetupPose();
    void UpdateWorldTransform(const Skeleton& skeleton);
    float WorldRotationX() const;  // degrees
    float WorldScaleX() const;
    float WorldScaleY() const;
    Vector2 LocalToWorld(Vector2 local) const { return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY}; }

private:
    const BoneData* data_;
    Bone* parent_;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) { SetToSetupPose(); }

    const SlotData& data() const { return *data_; }
    Bone& bone() const { return *bone_; }
    const RegionAttachment* attachment() const { return attachment_; }
    // "" hides the slot; a name the slot has no attachment for hides it too.
    void SetAttachment(std::string_view name);
    Color color;

    void SetToSetupPose();

private:
    const SlotData* data_;
    Bone* bone_;
    const RegionAttachment* attachment_ = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);
    Bone* rootBone() { return bones_.empty() ? nullptr : &bones_[0]; }

    // Placement of the root in skeleton space, and a mirror (-1) per axis.
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    Color color;

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Recomputes every bone's world transform from the local poses (parents first).
    void UpdateWorldTransform();

    // Corners of a slot's region in skeleton space: bottom-left, bottom-right, top-right, top-left.
    static std::array<Vector2, 4> RegionCorners(const Slot& slot);
    // Box around every visible attachment (zero size at the root when none shows).
    Bounds GetBounds() const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
};

}  // namespace quendra
