// 2D physics as the shell uses it: polygon colliders on objects and ray casts against them.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class GameObject;

// Paths of corners in the object's local frame (before `offset`); each path is a closed polygon.
class PolygonCollider2D : public Component {
    QUENDRA_COMPONENT(PolygonCollider2D)
public:
    Vector2 offset;
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void SetPathCount(int n) { paths_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    // Out-of-range indices are ignored / read empty.
    void SetPath(int index, std::vector<Vector2> points);
    std::vector<Vector2> GetPath(int index) const;

    // Whether a world point lies inside one of the paths (even-odd rule in world space).
    bool OverlapPoint(Vector2 world) const;

private:
    std::vector<std::vector<Vector2>> paths_;
};

struct RaycastHit2D {
    Ref<PolygonCollider2D> collider;
    Vector2 point;
    float distance = 0;
    explicit operator bool() const { return static_cast<bool>(collider); }
    GameObject* gameObject() const;
};

class Physics2D {
public:
    static constexpr int kAllLayers = -1;
    // The first collider along the ray within `distance`, among enabled colliders on active objects
    // whose layer is in `layerMask`. A zero direction is a point query: a collider containing the
    // origin. Colliders at the same distance: the one created first.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = kAllLayers);
};

}  // namespace quendra
