// SpineCollider2D: keeps a 2D polygon collider on the rendered bounds of the skeleton, for touch
// and hit tests; PolygonCollider2D is the minimal collider it fills.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class MeshRenderer;
class Transform;

class PolygonCollider2D : public Component {
    QUENDRA_COMPONENT(PolygonCollider2D)
public:
    Vector2 offset;
    int pathCount() const { return static_cast<int>(paths_.size()); }
    void SetPathCount(int n) { paths_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    // Out-of-range indices are ignored / read empty.
    void SetPath(int index, std::vector<Vector2> points);
    std::vector<Vector2> GetPath(int index) const;

private:
    std::vector<std::vector<Vector2>> paths_;
};

class SpineCollider2D : public Component {
    QUENDRA_COMPONENT(SpineCollider2D)
public:
    Ref<MeshRenderer> m_Data;
    Ref<PolygonCollider2D> pc2d;
    Vector2 _1vertex, _2vertex, _3vertex, _4vertex;
    Ref<Transform> m_Trans;

    // Fits the collider to the renderer's world bounds, in the object's unscaled local frame.
    void Reset();
    void SetEnable(bool _enable);

    void Awake() override;
    void Update() override;
};

}  // namespace quendra
