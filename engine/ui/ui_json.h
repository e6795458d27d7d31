// JSON forms of the toolkit's enumerations: written as names, read from names or numbers, so
// templates can say "pivot": "Left" and copies of live objects read back.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quendra::ui_json {

template <class E, size_t N>
void Read(const nlohmann::json& j, E& e, const std::array<std::string_view, N>& names) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || static_cast<size_t>(v) >= N) throw nlohmann::json::other_error::create(501, "enumeration value out of range", &j);
        e = static_cast<E>(v);
        return;
    }
    const auto& s = j.get_ref<const std::string&>();
    for (size_t i = 0; i < N; ++i)
        if (names[i] == s) {
            e = static_cast<E>(i);
            return;
        }
    throw nlohmann::json::other_error::create(501, "unknown enumeration name " + s, &j);
}

template <class E, size_t N>
void Write(nlohmann::json& j, E e, const std::array<std::string_view, N>& names) {
    auto i = static_cast<size_t>(e);
    j = i < N ? nlohmann::json(std::string(names[i])) : nlohmann::json(static_cast<int>(i));
}

}  // namespace quendra::ui_json

// Declares to_json/from_json for an enumeration whose values are 0..N-1 in the order of the names.
#define QUENDRA_UI_ENUM_JSON(Enum, ...)                                                      \
    inline constexpr auto k##Enum##Names = std::to_array<std::string_view>({__VA_ARGS__});   \
    inline void to_json(nlohmann::json& j, Enum e) { ::quendra::ui_json::Write(j, e, k##Enum##Names); } \
    inline void from_json(const nlohmann::json& j, Enum& e) { ::quendra::ui_json::Read(j, e, k##Enum##Names); }
