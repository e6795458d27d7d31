// One description per component type and per enumeration, read by both the template registry
// (ComponentRegistry::RegisterDescribed) and the script binding (engine/lua/lua_described.h), so
// a field a template may set and the field a script reads are written down once.
//
//   template <>
//   struct TypeDescription<UIWidget> {
//       using Base = UIRect;  // Component when the type inherits no described fields
//       template <class D>
//       static void Describe(D& d) {
//           d.field("width", &UIWidget::width);
//           d.field("drawRegion", &UIWidget::drawRegion, kTemplatesOnly);
//           d.property("alpha", &UIRect::alpha, &UIRect::SetAlpha, kScriptsOnly);
//       }
//   };
//
//   QUENDRA_DESCRIBE_ENUM(UIPivot, "TopLeft", "Top", ...)  // values 0..N-1 in this order
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quendra {

// Where a described member shows. A member only one side knows stays on that side, so neither
// gains a name the other never had.
enum class Shown { Everywhere, Templates, Scripts };

template <Shown W>
struct ShownIn {
    static constexpr Shown kWhere = W;
};
inline constexpr ShownIn<Shown::Templates> kTemplatesOnly{};
inline constexpr ShownIn<Shown::Scripts> kScriptsOnly{};

constexpr bool ShownInTemplates(Shown w) { return w != Shown::Scripts; }
constexpr bool ShownToScripts(Shown w) { return w != Shown::Templates; }

// Specialised once per described component type (see above).
template <class T>
struct TypeDescription;

template <class T>
concept Described = requires { typename TypeDescription<T>::Base; };

// Specialised by QUENDRA_DESCRIBE_ENUM: kName and kNames, the names of the values 0..N-1.
template <class E>
struct EnumDescription;

namespace enum_json {

// Names are written; names or numbers are read, so copies of live objects read back.
template <class E>
void Read(const nlohmann::json& j, E& e) {
    constexpr const auto& names = EnumDescription<E>::kNames;
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || static_cast<size_t>(v) >= names.size())
            throw nlohmann::json::other_error::create(501, "enumeration value out of range", &j);
        e = static_cast<E>(v);
        return;
    }
    const auto& s = j.get_ref<const std::string&>();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) {
            e = static_cast<E>(i);
            return;
        }
    throw nlohmann::json::other_error::create(501, "unknown enumeration name " + s, &j);
}

template <class E>
void Write(nlohmann::json& j, E e) {
    constexpr const auto& names = EnumDescription<E>::kNames;
    auto i = static_cast<size_t>(e);
    j = i < names.size() ? nlohmann::json(std::string(names[i])) : nlohmann::json(static_cast<int>(i));
}

}  // namespace enum_json
}  // namespace quendra

// Describes an enumeration whose values are 0..N-1 in the order of the names, and gives it its
// JSON form. Use it inside namespace quendra, where the enumeration is declared.
#define QUENDRA_DESCRIBE_ENUM(Enum, ...)                                                                 \
    template <>                                                                                          \
    struct EnumDescription<Enum> {                                                                       \
        static constexpr std::string_view kName = #Enum;                                                 \
        static constexpr auto kNames = std::to_array<std::string_view>({__VA_ARGS__});                   \
    };                                                                                                   \
    inline void to_json(nlohmann::json& j, Enum e) { ::quendra::enum_json::Write(j, e); }                \
    inline void from_json(const nlohmann::json& j, Enum& e) { ::quendra::enum_json::Read(j, e); }
