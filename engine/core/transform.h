// Transform: local position, Euler rotation and scale under an optional parent; world space derived.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class Transform : public Component {
    QUENDRA_COMPONENT(Transform)
public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; }
    Quaternion localRotation() const { return Quaternion::Euler(localEuler_); }
    void SetLocalRotation(Quaternion q) { localEuler_ = q.EulerAngles(); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    void Translate(Vector3 delta) { localPosition_ += delta; }

    Transform* parent() const { return parent_; }
    // Keeps the world position when worldPositionStays (the engine's default), else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Direct child by name, or a path "A/B/C" of names below this transform.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;
    // Path of names from `ancestor` (exclusive) down to this, "" for the ancestor itself.
    std::string PathFrom(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    Vector3 localPosition_;
    Vector3 localEuler_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace quendra
