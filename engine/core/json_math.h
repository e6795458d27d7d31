// JSON forms of the math types: arrays of numbers.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace quendra {

// The braces make an array: the library builds an object only when each item is a pair that starts
// with a string.
inline void to_json(nlohmann::json& j, const Vector2& v) { j = {v.x, v.y}; }
// at() and get() throw on a short array or a non-number, which JsonFields::Take turns into an
// error text. Extra elements are ignored.
inline void from_json(const nlohmann::json& j, Vector2& v) { v = {j.at(0).get<float>(), j.at(1).get<float>()}; }
inline void to_json(nlohmann::json& j, const Vector3& v) { j = {v.x, v.y, v.z}; }
inline void from_json(const nlohmann::json& j, Vector3& v) {
    // The third number is optional: [1, 2] reads as (1, 2, 0).
    v = {j.at(0).get<float>(), j.at(1).get<float>(), j.size() > 2 ? j.at(2).get<float>() : 0.0f};
}
inline void to_json(nlohmann::json& j, const Vector4& v) { j = {v.x, v.y, v.z, v.w}; }
inline void from_json(const nlohmann::json& j, Vector4& v) {
    v = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>()};
}
inline void to_json(nlohmann::json& j, const Color& c) { j = {c.r, c.g, c.b, c.a}; }
inline void from_json(const nlohmann::json& j, Color& c) {
    // Alpha is optional and defaults to opaque: [1, 0, 0] reads as (1, 0, 0, 1).
    c = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}
inline void to_json(nlohmann::json& j, const Rect& r) { j = {r.x, r.y, r.width, r.height}; }
inline void from_json(const nlohmann::json& j, Rect& r) {
    r = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>()};
}

}  // namespace quendra
