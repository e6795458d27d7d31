// Transform hierarchy and world-space arithmetic.
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace quendra {

// Works out world-space values from local ones by walking the parent chain on each call; no world
// value is stored, so moving a parent takes effect at once. The world setters go the other way and
// turn the wanted value into local terms. parent_ and children_ mirror each other: SetParent and
// DetachFromParent change them together and tell World, whose frame lists depend on which objects
// are active.
Quaternion Transform::rotation() const {
    Quaternion q = localRotation();
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation() * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    Quaternion parentRot = parent_ ? parent_->rotation() : Quaternion::Identity();
    SetLocalRotation(parentRot.Inverse() * world);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(p->localScale_, s);
    return s;
}

// Each level scales, then rotates, then moves. For a root with scale 2, no rotation and position
// (10, 0, 0), the point (1, 0, 0) becomes (12, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation() * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

// Undoes the same steps in reverse, outermost parent first: 12 less 10 is 2, and 2 divided by the
// scale 2 is 1. An axis scaled to 0 has no inverse and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation().Inverse() * (p - localPosition_);
    auto safe = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {safe(p.x, localScale_.x), safe(p.y, localScale_.y), safe(p.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    World::Get().MarkTree(gameObject());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    bool wasActive = gameObject()->activeInHierarchy();
    // World values are read while the old parent is still attached, as they are derived from it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    World::Get().MarkTree(gameObject());
    if (parent_) {
        parent_->children_.push_back(this);
        // The keep flag counts for roots only, and this object has just stopped being one.
        gameObject()->keepOnLoad_ = false;
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto safe = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
        // An old world scale of 6 under a new parent scaled 2 becomes a local scale of 3.
        localScale_ = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)};
    }
    bool isActive = gameObject()->activeInHierarchy();
    if (wasActive != isActive) gameObject()->PropagateActive(isActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = slash == std::string_view::npos ? path : path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        // The first live child with the name is taken; if the rest of the path fails below it, a
        // second child of the same name is not tried.
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part && !c->gameObject()->pendingDestroy()) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Taken out first, so index counts the remaining siblings: in A, B, C, moving A to 1 gives B,
    // A, C, and an index of 9 is clamped to the end.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// If ancestor is null or not above this transform, the walk runs up to the root and includes its
// name.
std::string Transform::PathFrom(const Transform* ancestor) const {
    std::string path;
    for (const Transform* t = this; t && t != ancestor; t = t->parent_)
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace quendra
