// Quaternion and bounds arithmetic.
#include "engine/core/math.h"

#include <algorithm>
#include <numbers>

namespace quendra {
namespace {
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into 0 up to 360. fmod keeps the sign, so -90 stays -90 and then becomes 270.
// Values from 359.9995 snap to 0, so a rounding error such as -0.0001 does not read as a full
// turn.
float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9995f) a = 0;
    return a;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    float len = axis.Magnitude();
    // A zero axis has no direction; the identity rotation avoids dividing by zero.
    if (len == 0) return {};
    axis = axis / len;
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler() for the Y-X-Z composition.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    // Near 90 degrees about X, the Y and Z turns share one axis and only their combination is
    // known. The other branch puts it all in Y: Euler(90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    return {NormalizeAngle(ex * kRad2Deg), NormalizeAngle(ey * kRad2Deg), NormalizeAngle(ez * kRad2Deg)};
}

// In a * b the right operand is applied first, which Euler() relies on.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Quaternion p{v.x, v.y, v.z, 0};
    Quaternion r = (*this) * p * Inverse();
    return {r.x, r.y, r.z};
}

void Bounds::Encapsulate(Vector3 p) {
    // Both corners are read before center or size changes, since min() and max() derive from them.
    // A default Bounds is a point at the origin, so adding (2, 4, 6) gives center (1, 2, 3) and
    // size (2, 4, 6).
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    size = hi - lo;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace quendra
