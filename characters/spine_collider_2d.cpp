// Skeleton-following polygon collider.
#include "characters/spine_collider_2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace quendra {
namespace {

// A zero scale axis would divide by zero; the corner collapses onto the origin instead.
float Unscale(float v, float s) { return std::fabs(s) < 1e-12f ? 0.0f : v / s; }

}  // namespace

void SpineCollider2D::Awake() {
    m_Trans = transform();
    m_Data = gameObject()->GetComponent<MeshRenderer>();
    PolygonCollider2D* c = gameObject()->GetComponent<PolygonCollider2D>();
    // A collider already on the object is reused, so a second one is not added beside it.
    pc2d = c ? c : gameObject()->AddComponent<PolygonCollider2D>();
    Reset();
}

void SpineCollider2D::Update() { Reset(); }

void SpineCollider2D::Reset() {
    MeshRenderer* r = m_Data.Get();
    Transform* t = m_Trans.Get();
    PolygonCollider2D* c = pc2d.Get();
    // With the renderer, transform or collider gone, the last shape stays as it was.
    if (!r || !t || !c) return;
    const Vector3 s = t->lossyScale();
    const Vector3 p = t->position();
    const Bounds b = r->bounds();
    const Vector3 lo = b.min(), hi = b.max();
    // World corner minus position, divided by scale: lo.x 4, position 6 and scale 2 give -1. A
    // mirrored scale of -1 gives 2, which the object's own transform flips back.
    _1vertex = {Unscale(lo.x - p.x, s.x), Unscale(hi.y - p.y, s.y)};
    _2vertex = {Unscale(hi.x - p.x, s.x), Unscale(hi.y - p.y, s.y)};
    _3vertex = {Unscale(hi.x - p.x, s.x), Unscale(lo.y - p.y, s.y)};
    _4vertex = {Unscale(lo.x - p.x, s.x), Unscale(lo.y - p.y, s.y)};
    c->offset = {0, 0};
    c->SetPathCount(1);
    // The corners run around the rectangle in order; swapping two neighbours would make the edges
    // cross.
    c->SetPath(0, {_1vertex, _2vertex, _3vertex, _4vertex});
}

// Only the collider is switched. Update keeps fitting it meanwhile, so it already matches when
// enabled again.
void SpineCollider2D::SetEnable(bool _enable) {
    if (PolygonCollider2D* c = pc2d.Get()) c->SetEnabled(_enable);
}

}  // namespace quendra
