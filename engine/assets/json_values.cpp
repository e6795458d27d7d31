// Lenient readers for asset JSON.
#include "engine/assets/json_values.h"

#include <cctype>
#include <cstdlib>

namespace quendra::json_values {

// The keyed readers return the caller's default when a member is absent or has another JSON type,
// and the converters return nullopt when a whole value has the wrong shape. Nothing is coerced:
// the string "16" is not a number, and Int turns down 16.0 while Float accepts both 16 and 16.0. A
// value that is not an object has no members to find, so null options simply give defaults.
float Float(const nlohmann::json& j, const char* key, float def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : def;
}

int Int(const nlohmann::json& j, const char* key, int def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}

bool Bool(const nlohmann::json& j, const char* key, bool def) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}

std::string String(const nlohmann::json& j, const char* key, const std::string& def) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

std::optional<Color> ToColor(const nlohmann::json& j) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-part colour is opaque.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return std::nullopt;
            v[i] = j[i].get<float>();
        }
        return Color(v[0], v[1], v[2], v[3]);
    }
    if (!j.is_string()) return std::nullopt;
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return std::nullopt;
    // Digits are checked first because strtol would stop quietly at a bad one.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // "FF8000" gives 255, 128 and 0, so about 1, 0.502 and 0.
    auto part = [&](size_t i) { return std::strtol(s.substr(i, 2).c_str(), nullptr, 16) / 255.0f; };
    return Color(part(0), part(2), part(4), s.size() == 8 ? part(6) : 1.0f);
}

std::optional<Vector4> ToVector(const nlohmann::json& j) {
    if (!j.is_array() || j.empty() || j.size() > 4) return std::nullopt;
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return std::nullopt;
        v[i] = j[i].get<float>();
    }
    return Vector4(v[0], v[1], v[2], v[3]);
}

}  // namespace quendra::json_values
