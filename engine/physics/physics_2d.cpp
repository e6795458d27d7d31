// Polygon colliders and 2D ray casts.
#include "engine/physics/physics_2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace quendra {
namespace {

// Polygon corners are kept in local space and moved to world space again on each query, so moving
// an object needs no update here. A corner gets the collider's offset first and the object's
// transform second, which makes the offset turn and scale with the object. Point queries count
// edge crossings, while ray casts solve for the nearest edge and then keep the nearest collider.
// Paths with fewer than three corners are skipped by both.
std::vector<Vector2> WorldPath(const PolygonCollider2D& c, const std::vector<Vector2>& path) {
    std::vector<Vector2> out;
    out.reserve(path.size());
    const Transform* t = c.transform();
    for (Vector2 p : path) {
        const Vector3 w = t->TransformPoint({p.x + c.offset.x, p.y + c.offset.y, 0});
        out.push_back({w.x, w.y});
    }
    return out;
}

bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        // The two y tests differ only when the edge spans the point's height, so horizontal edges
        // never reach the division. For the square (0,0)–(2,2) and point (1,1), only the edge at x
        // = 2 lies to the right: one flip, inside.
        if ((p.y < b.y) != (p.y < a.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Distance along the unit direction `d` from `o` to the nearest edge of the polygon, or -1.
float EdgeHit(const std::vector<Vector2>& poly, Vector2 o, Vector2 d) {
    float best = -1;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[j], e = poly[i] - poly[j];
        const float den = Cross(d, e);
        if (std::fabs(den) < 1e-12f) continue;
        const Vector2 ao = a - o;
        // Solves o + d·t = a + e·u. From (0,0) along (1,0) to the edge (3,-1)–(3,1): den = 2, t =
        // 6 / 2 = 3, u = 1 / 2 = 0.5.
        const float t = Cross(ao, e) / den, u = Cross(ao, d) / den;
        if (t >= 0 && u >= 0 && u <= 1 && (best < 0 || t < best)) best = t;
    }
    return best;
}

}  // namespace

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index >= 0 && index < pathCount()) paths_[static_cast<size_t>(index)] = std::move(points);
}

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return {};
    return paths_[static_cast<size_t>(index)];
}

bool PolygonCollider2D::OverlapPoint(Vector2 world) const {
    for (const auto& path : paths_)
        if (path.size() >= 3 && Inside(WorldPath(*this, path), world)) return true;
    return false;
}

GameObject* RaycastHit2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    RaycastHit2D hit;
    const float length = direction.Magnitude();
    const Vector2 d = length > 0 ? direction * (1 / length) : Vector2{};
    for (const auto& object : World::Get().objects()) {
        GameObject* go = object.get();
        if (go->pendingDestroy() || !go->activeInHierarchy()) continue;
        const int layer = go->layer();
        // The range test comes first because shifting a 32-bit value by a negative count or by 32
        // and more is undefined.
        if (layer < 0 || layer > 31 || !(static_cast<unsigned>(layerMask) & (1u << layer))) continue;
        for (PolygonCollider2D* c : go->GetComponents<PolygonCollider2D>()) {
            if (!c->enabled()) continue;
            float at = -1;
            for (int i = 0; i < c->pathCount(); ++i) {
                const std::vector<Vector2> path = c->GetPath(i);
                if (path.size() < 3) continue;
                const std::vector<Vector2> poly = WorldPath(*c, path);
                // An origin inside the path hits at distance 0, so the ray does not run on to the
                // far edge.
                float t = Inside(poly, origin) ? 0 : (length > 0 ? EdgeHit(poly, origin, d) : -1);
                if (t >= 0 && (at < 0 || t < at)) at = t;
            }
            if (at < 0 || at > distance) continue;
            if (!hit || at < hit.distance) {
                hit.collider = c;
                hit.distance = at;
                hit.point = origin + d * at;
            }
        }
    }
    return hit;
}

}  // namespace quendra
