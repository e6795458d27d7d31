// The class-registration DSL: classes, engine-object classes, enumerations and namespaces.
//
//   Class<ByteBuffer>(L, "Quendra", "ByteBuffer")
//       .constructor<>().constructor<std::string_view>()
//       .method("WriteInt", &ByteBuffer::WriteInt)
//       .property("length", &ByteBuffer::Length);
//   ObjectClass<Transform, Component>(L, "Engine", "Transform").method(...);
//   Enum(L, "Quendra", "LoadingType").value("Check", 0);
#pragma once

#include <lua.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/lua/lua_bind.h"

namespace quendra {

class LuaState;

namespace lua_detail {

enum class Member { Method, Getter, Setter, Static, StaticGetter, StaticSetter };

// Creates (or finds, to add to) the tables of a class in this state. False, logged, when the
// namespace path is taken by something that is not a table.
bool DefineClass(lua_State* L, const ClassInfo* info, std::string_view ns, std::string_view name);
// Stores the bound callable on top of the stack (popped) as a member; a second callable of the
// same name becomes an overload of the first.
void AddMember(lua_State* L, const ClassInfo* info, Member kind, std::string_view name);
// Raw C functions are stored as they are.
void AddRawMember(lua_State* L, const ClassInfo* info, Member kind, std::string_view name, lua_CFunction fn);
// Pushes the table at a dotted path from the globals, creating missing tables; false (nothing
// pushed, logged) when a segment is not a table.
bool PushNamespace(lua_State* L, std::string_view path);
// Stores the value on top of the stack (popped) into the table at idx, merging overloads.
void StoreFunction(lua_State* L, int table, std::string_view name);
// Makes the root table of namespace `ns` reachable under the state's home namespace, if the state
// has one and the root is not kept apart (see AliasNamespaces).
void AliasRoot(lua_State* L, std::string_view ns);

// Names a type's description. It is process-wide: the first registration names it, for messages.
void NameClass(ClassInfo& info, std::string_view ns, std::string_view name);

template <class T, class Base>
void Describe(std::string_view ns, std::string_view name) {
    ClassInfo& info = InfoOf<T>();
    NameClass(info, ns, name);
    info.isObject = std::is_base_of_v<Object, T>;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
        info.base = &InfoOf<Base>();
        info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    RegisterDynamicType(typeid(T), &info);
}

}  // namespace lua_detail

lua_State* RawState(LuaState& state);

// From this call on, what is registered under a namespace of its own ("Vedio", "Variv.Net") lives
// in that namespace's global table and is also reachable under `home`: home.Vedio is Vedio. The
// roots in `apart`, and `home` itself, keep to themselves. Call before registering.
void AliasNamespaces(lua_State* L, std::string_view home, std::initializer_list<std::string_view> apart);
void AliasNamespaces(LuaState& state, std::string_view home, std::initializer_list<std::string_view> apart);

// Whether the registered class whose table is at the dotted `classPath` answers `member`: a method,
// property or field of its instances (base classes included), or a static function or property.
// False when the path is not a registered class.
bool ClassHasMember(LuaState& state, std::string_view classPath, std::string_view member);

// Members shared by plain classes and engine-object classes.
template <class T, class Derived>
class ClassBuilder {
public:
    // obj:name(...); F is a member function of T (or a base) or a callable taking T& first.
    template <class F>
    Derived& method(std::string_view name, F f) {
        if (!ok_) return self();
        if constexpr (lua_detail::kIsRawCFunction<F>) {
            lua_detail::AddRawMember(L_, info(), lua_detail::Member::Method, name, f);
        } else {
            lua_detail::PushMethod<T>(L_, std::move(f), std::string(name));
            lua_detail::AddMember(L_, info(), lua_detail::Member::Method, name);
        }
        return self();
    }
    // Name.name(...)
    template <class F>
    Derived& staticFunction(std::string_view name, F f) {
        if (!ok_) return self();
        if constexpr (lua_detail::kIsRawCFunction<F>) {
            lua_detail::AddRawMember(L_, info(), lua_detail::Member::Static, name, f);
        } else {
            lua_detail::PushFunction(L_, std::move(f), std::string(name));
            lua_detail::AddMember(L_, info(), lua_detail::Member::Static, name);
        }
        return self();
    }
    // obj.name, read-only.
    template <class G>
    Derived& property(std::string_view name, G getter) {
        if (!ok_) return self();
        lua_detail::PushMethod<T>(L_, std::move(getter), std::string(name));
        lua_detail::AddMember(L_, info(), lua_detail::Member::Getter, name);
        return self();
    }
    // obj.name, read and write; the setter is a member function or a callable taking T& first.
    template <class G, class S>
    Derived& property(std::string_view name, G getter, S setter) {
        property(name, std::move(getter));
        if (!ok_) return self();
        lua_detail::PushMethod<T>(L_, std::move(setter), std::string(name));
        lua_detail::AddMember(L_, info(), lua_detail::Member::Setter, name);
        return self();
    }
    // obj.name over a data member; instances of classes read as copies.
    template <class M, class C>
    Derived& field(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        if (!ok_) return self();
        lua_detail::PushMethod<T>(L_, [member](const T& o) -> M { return o.*member; }, std::string(name));
        lua_detail::AddMember(L_, info(), lua_detail::Member::Getter, name);
        if constexpr (!std::is_const_v<M>) {
            lua_detail::PushMethod<T>(L_, [member](T& o, const M& v) { o.*member = v; }, std::string(name));
            lua_detail::AddMember(L_, info(), lua_detail::Member::Setter, name);
        }
        return self();
    }
    // Name.name, read-only or read/write, over free callables.
    template <class G>
    Derived& staticProperty(std::string_view name, G getter) {
        if (!ok_) return self();
        lua_detail::PushFunction(L_, std::move(getter), std::string(name));
        lua_detail::AddMember(L_, info(), lua_detail::Member::StaticGetter, name);
        return self();
    }
    template <class G, class S>
    Derived& staticProperty(std::string_view name, G getter, S setter) {
        staticProperty(name, std::move(getter));
        if (!ok_) return self();
        lua_detail::PushFunction(L_, std::move(setter), std::string(name));
        lua_detail::AddMember(L_, info(), lua_detail::Member::StaticSetter, name);
        return self();
    }

    bool ok() const { return ok_; }

protected:
    ClassBuilder(lua_State* L, std::string_view ns, std::string_view name, bool ok) : L_(L), ok_(ok) {}
    static const lua_detail::ClassInfo* info() { return &lua_detail::InfoOf<T>(); }
    Derived& self() { return static_cast<Derived&>(*this); }

    lua_State* L_;
    bool ok_;
};

// A plain C++ class. Instances made by Name.New(...) belong to Lua (deleted by the collector);
// pointers and references returned by bound functions are C++'s and are never deleted by Lua.
template <class T, class Base = void>
class Class : public ClassBuilder<T, Class<T, Base>> {
    static_assert(!std::is_base_of_v<Object, T>, "engine objects register with ObjectClass");
    using Builder = ClassBuilder<T, Class<T, Base>>;

public:
    Class(lua_State* L, std::string_view ns, std::string_view name)
        : Builder(L, ns, name, Define(L, ns, name)) {}
    Class(LuaState& state, std::string_view ns, std::string_view name) : Class(RawState(state), ns, name) {}

    // Name.New(A...); several constructors overload by arity and type.
    template <class... A>
    Class& constructor() {
        if (!this->ok_) return *this;
        lua_detail::PushFunction(
            this->L_,
            [](lua_State* L, A... args) -> lua_detail::Pushed {
                lua_detail::PushOwned<T>(L, std::forward<A>(args)...);
                return {};
            },
            "New");
        lua_detail::AddMember(this->L_, this->info(), lua_detail::Member::Static, "New");
        return *this;
    }

private:
    static bool Define(lua_State* L, std::string_view ns, std::string_view name) {
        lua_detail::Describe<T, Base>(ns, name);
        return L && lua_detail::DefineClass(L, &lua_detail::InfoOf<T>(), ns, name);
    }
};

// An engine object class: userdata hold a handle, one userdata per object; a destroyed object
// reads as nil and using one raises "attempt to use a destroyed <Name>". Base, if any, must be
// registered first.
template <class T, class Base = void>
class ObjectClass : public ClassBuilder<T, ObjectClass<T, Base>> {
    static_assert(std::is_base_of_v<Object, T>, "ObjectClass is for classes derived from quendra::Object");
    using Builder = ClassBuilder<T, ObjectClass<T, Base>>;

public:
    ObjectClass(lua_State* L, std::string_view ns, std::string_view name)
        : Builder(L, ns, name, Define(L, ns, name)) {}
    ObjectClass(LuaState& state, std::string_view ns, std::string_view name)
        : ObjectClass(RawState(state), ns, name) {}

private:
    static bool Define(lua_State* L, std::string_view ns, std::string_view name) {
        lua_detail::Describe<T, Base>(ns, name);
        return L && lua_detail::DefineClass(L, &lua_detail::InfoOf<T>(), ns, name);
    }
};

// A table of named numbers at ns.name; ns may run through a class table for a nested enumeration.
class Enum {
public:
    Enum(lua_State* L, std::string_view ns, std::string_view name);
    Enum(LuaState& state, std::string_view ns, std::string_view name);

    template <class V>
    Enum& value(std::string_view name, V v) {
        static_assert(std::is_enum_v<V> || std::is_integral_v<V>);
        table_.Set(name, static_cast<int64_t>(v));
        return *this;
    }

private:
    LuaTable table_;
};

// Free functions in a namespace table: Namespace(L, "Engine").function("IsNull", ...).
class Namespace {
public:
    Namespace(lua_State* L, std::string_view path);
    Namespace(LuaState& state, std::string_view path);

    template <class F>
    Namespace& function(std::string_view name, F f) {
        lua_State* L = table_.State();
        if (!L) return *this;
        table_.Push(L);
        if constexpr (lua_detail::kIsRawCFunction<F>)
            lua_pushcfunction(L, f);
        else
            lua_detail::PushFunction(L, std::move(f), std::string(name));
        lua_detail::StoreFunction(L, -2, name);
        lua_pop(L, 1);
        return *this;
    }

private:
    LuaTable table_;
};

}  // namespace quendra
