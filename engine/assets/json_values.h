// Reading the small values asset files carry (numbers, colours, vectors) without throwing.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace quendra::json_values {

// A number member, or `def` when absent or not a number.
float Float(const nlohmann::json& j, const char* key, float def);
int Int(const nlohmann::json& j, const char* key, int def);
bool Bool(const nlohmann::json& j, const char* key, bool def);
std::string String(const nlohmann::json& j, const char* key, const std::string& def = {});

// [r, g, b(, a)] in 0..1, or "RRGGBB" / "RRGGBBAA" hexadecimal (optional leading '#').
std::optional<Color> ToColor(const nlohmann::json& j);
// [x, y(, z(, w))]; missing trailing parts are 0.
std::optional<Vector4> ToVector(const nlohmann::json& j);

}  // namespace quendra::json_values
