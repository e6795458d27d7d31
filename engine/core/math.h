// Small value types: vectors, colours, quaternions, rectangles and bounds.
#pragma once

#include <cmath>

namespace quendra {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison per component, without tolerance; a NaN component makes a vector unequal
    // even to itself.
    bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not check for zero: the result is then infinite or NaN, so callers test first, as
    // AngleAxis does with the axis length.
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    bool operator==(const Vector3&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // `t` is not clamped: 0 gives a, 1 gives b, and 1.5 goes half the distance beyond b.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vector4&) const = default;
};

struct Color {
    // Defaults to opaque white, unlike the vectors, which default to zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    // Blends alpha like the other channels and does not clamp `t`. Halfway from clear() to white()
    // is 0.5 in all four.
    static Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Rotation; Euler angles in degrees applied Z, then X, then Y.
struct Quaternion {
    // The default is the identity rotation, so w must start at 1; an all-zero quaternion would
    // turn every vector into zero.
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion Identity() { return {}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(Vector3 degrees);
    Vector3 EulerAngles() const;
    Quaternion operator*(const Quaternion& o) const;
    // Computes q * v * Inverse(), so it keeps lengths only for a unit quaternion.
    Vector3 operator*(Vector3 v) const;
    // Only flips the vector part, which is the true inverse for unit length alone. AngleAxis and
    // products of its results have unit length up to rounding.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All edges count as inside, so two rectangles that touch both contain a point on the shared
    // edge. A negative width or height contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// A half-line from `origin` along `direction`.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    constexpr Ray() = default;
    constexpr Ray(Vector3 o, Vector3 d) : origin(o), direction(d) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box.
struct Bounds {
    Vector3 center;
    // The full extent, not half of it: center 1 and size 4 on an axis span -1 to 3.
    Vector3 size;
    Vector3 min() const { return center - size * 0.5f; }
    Vector3 max() const { return center + size * 0.5f; }
    void Encapsulate(Vector3 p);
    bool Contains(Vector3 p) const;
};

}  // namespace quendra
