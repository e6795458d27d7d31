// SpineCollider2D: keeps a 2D polygon collider on the rendered bounds of the skeleton, for touch
// and hit tests.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_2d.h"

namespace quendra {

class MeshRenderer;
class Transform;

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
