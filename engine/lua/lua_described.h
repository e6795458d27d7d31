// The script side of type descriptions (engine/core/type_description.h): a described component
// class with the members shown to scripts, and a described enumeration as a table of its names.
//
//   DescribedClass<UIWidget>(L, "Engine").method("MakePixelPerfect", &UIWidget::MakePixelPerfect);
//   DescribedEnum<UIPivot>(L, "Engine");
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/type_description.h"
#include "engine/lua/lua_class.h"

namespace quendra {

namespace lua_detail {

// What a TypeDescription's Describe sees when the binding reads it.
template <class T, class Base>
struct ScriptSide {
    ObjectClass<T, Base>& c;
    template <class M, class C, Shown W = Shown::Everywhere>
    void field(std::string_view name, M C::*member, ShownIn<W> = {}) {
        if constexpr (ShownToScripts(W)) c.field(name, member);
    }
    template <class G, class S, Shown W = Shown::Everywhere>
    void property(std::string_view name, G getter, S setter, ShownIn<W> = {}) {
        if constexpr (ShownToScripts(W)) c.property(name, std::move(getter), std::move(setter));
    }
};

}  // namespace lua_detail

// Registers T as ns.<T::kTypeName> under its described base, with the described members shown to
// scripts; the builder returned takes the class's methods and computed properties.
template <Described T, class State>
ObjectClass<T, typename TypeDescription<T>::Base> DescribedClass(State& L, std::string_view ns) {
    ObjectClass<T, typename TypeDescription<T>::Base> c(L, ns, T::kTypeName);
    lua_detail::ScriptSide<T, typename TypeDescription<T>::Base> side{c};
    TypeDescription<T>::Describe(side);
    return c;
}

// ns.<name> = {Name = value, ...} for every described value.
template <class E, class State>
Enum DescribedEnum(State& L, std::string_view ns) {
    using D = EnumDescription<E>;
    Enum e(L, ns, D::kName);
    for (size_t i = 0; i < D::kNames.size(); ++i) e.value(D::kNames[i], static_cast<E>(i));
    return e;
}

}  // namespace quendra
