// Bone world transforms and slot state.
#include "engine/skeleton/skeleton.h"

#include <cmath>
#include <numbers>

namespace quendra {
namespace {

// Turns local bone poses into world matrices and works out where slot regions land in skeleton
// space. Each bone reads its parent's finished matrix, so one pass is enough as long as parents
// are stored first. Changing a pose field recomputes nothing: UpdateWorldTransform must run before
// corners, bounds or world values are read. Bones and slots keep raw pointers into the shared data
// and the bone vector, so that vector must not be resized.
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

}  // namespace

void Bone::SetToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

void Bone::UpdateWorldTransform(const Skeleton& s) {
    float r = rotation * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    // Scale is applied before rotation: at 90 degrees with scaleX 2 and scaleY 1, the x axis
    // becomes (0, 2) and the y axis (-1, 0).
    float la = cs * scaleX, lb = -sn * scaleY, lc = sn * scaleX, ld = cs * scaleY;
    if (!parent_) {
        // Only roots apply the skeleton's scale and position; children inherit both through the
        // parent's matrix, so applying them there too would double them.
        a = la * s.scaleX;
        b = lb * s.scaleX;
        c = lc * s.scaleY;
        d = ld * s.scaleY;
        worldX = x * s.scaleX + s.x;
        worldY = y * s.scaleY + s.y;
        return;
    }
    const Bone& p = *parent_;
    a = p.a * la + p.b * lc;
    b = p.a * lb + p.b * ld;
    c = p.c * la + p.d * lc;
    d = p.c * lb + p.d * ld;
    // The bone's origin is a point in its parent's space, so its own rotation and scale do not
    // move it.
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
}

float Bone::WorldRotationX() const { return std::atan2(c, a) * kRadToDeg; }
// This is the length of the x axis, so a mirrored bone still gives a positive value.
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

void Slot::SetAttachment(std::string_view name) {
    auto it = data_->attachments.find(name);
    attachment_ = it == data_->attachments.end() ? nullptr : &it->second;
}

void Slot::SetToSetupPose() {
    color = data_->color;
    SetAttachment(data_->attachment);
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Sized once: bones and slots point at each other.
    bones_.reserve(data_->bones.size());
    // The parent's address is taken here, so the data must list each parent before its children.
    for (const auto& bd : data_->bones) bones_.emplace_back(bd, bd.parent >= 0 ? &bones_[bd.parent] : nullptr);
    slots_.reserve(data_->slots.size());
    for (const auto& sd : data_->slots) slots_.emplace_back(sd, bones_[sd.bone]);
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    for (auto& b : bones_)
        if (b.data().name == name) return &b;
    return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
    for (auto& s : slots_)
        if (s.data().name == name) return &s;
    return nullptr;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (auto& s : slots_) s.SetToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
    for (auto& b : bones_) b.UpdateWorldTransform(*this);
}

std::array<Vector2, 4> Skeleton::RegionCorners(const Slot& slot) {
    const RegionAttachment* r = slot.attachment();
    if (!r) return {};
    float hw = r->width * r->scaleX * 0.5f, hh = r->height * r->scaleY * 0.5f;
    float rad = r->rotation * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
    std::array<Vector2, 4> local = {Vector2{-hw, -hh}, Vector2{hw, -hh}, Vector2{hw, hh}, Vector2{-hw, hh}};
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) {
        // The region turns about its own centre before the offset is added; the other order would
        // swing it around the bone.
        Vector2 p{local[i].x * cs - local[i].y * sn + r->x, local[i].x * sn + local[i].y * cs + r->y};
        out[i] = slot.bone().LocalToWorld(p);
    }
    return out;
}

Bounds Skeleton::GetBounds() const {
    bool any = false;
    Bounds b;
    for (const auto& s : slots_) {
        if (!s.attachment()) continue;
        for (const auto& p : RegionCorners(s)) {
            Vector3 v{p.x, p.y, 0};
            // The first corner starts the box, since growing the default one could take in a point
            // outside every attachment.
            if (!any) b = {v, {}};
            else b.Encapsulate(v);
            any = true;
        }
    }
    if (!any) b.center = bones_.empty() ? Vector3() : Vector3(bones_[0].worldX, bones_[0].worldY, 0);
    return b;
}

}  // namespace quendra
