// Conversions of bound functions' parameters and results between C++ types and the Lua stack.
#pragma once

#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lua/lua_box.h"
#include "engine/lua/lua_value.h"

namespace quendra::lua_detail {

// Exact: Lua types must match. Lenient (single functions, second pass of overloads): numbers are
// also accepted where strings are.
enum class Match { Exact, Lenient };

// Why a value was refused, when the caller wants to tell the script.
struct Fault {
    // Container converters prepend their position to this text, so a nested refusal reads from the
    // outside in, as in "element 2: table entry: number expected, got string".
    std::string text;
    // Set when the value had the right class but its engine object is gone, so that a caller can
    // tell this from a plain type mismatch.
    bool destroyed = false;
};

// "number expected, got string"
std::string Expected(lua_State* L, int idx, std::string_view what);

// Returns false in every case, so a Test can end an || chain with it. The message is built only
// when a fault is passed, which spares the string work while overloads are merely being tried.
inline bool Refuse(lua_State* L, int idx, std::string_view what, Fault* fault) {
    if (fault) fault->text = Expected(L, idx, what);
    return false;
}

// Fixes a negative index before anything is pushed, since a push would make it name another slot:
// with 5 values on the stack, -1 becomes 5. Positive indices and pseudo-indices (LUA_REGISTRYINDEX
// and below) come back unchanged.
inline int AbsIndex(lua_State* L, int idx) { return idx < 0 && idx > LUA_REGISTRYINDEX ? lua_gettop(L) + idx + 1 : idx; }

// The returned view points into the type's ClassInfo or at a literal, so it needs no copy. A type
// whose description has no name yet gets the generic wording.
template <class T>
std::string_view ExpectedName() {
    if constexpr (std::is_same_v<T, Object>) return "engine object";
    const std::string& name = InfoOf<T>().fullName;
    return name.empty() ? std::string_view("registered class") : std::string_view(name);
}

// Primary: instances of registered classes. Get gives a pointer to the instance.
template <class T, class = void>
struct Conv {
    static_assert(std::is_class_v<T>, "this type cannot cross between C++ and Lua");
    static constexpr bool kClass = true;
    static constexpr bool kObject = std::is_base_of_v<Object, T>;

    // Checks the class first and liveness second, so an object of the wrong class is reported as a
    // mismatch even if it is destroyed. A parameter converted here needs a real instance: nil has
    // no box and is refused, unlike in the pointer form below.
    static bool Test(lua_State* L, int idx, Match, Fault* fault) {
        Box* box = ToBox(L, idx);
        if (!box || !Holds<std::remove_const_t<T>>(box))
            return Refuse(L, idx, ExpectedName<std::remove_const_t<T>>(), fault);
        if constexpr (kObject) {
            // The message names the class recorded in the box, which may be derived from T, so the
            // script sees the class of the object it actually used.
            if (!BoxedObject(box)) {
                if (fault) *fault = {"attempt to use a destroyed " + box->info->name, true};
                return false;
            }
        }
        return true;
    }
    // Expects a slot that Test has accepted. For plain classes the box stores an untyped pointer
    // to its own class, so CastTo has to walk to T: with multiple inheritance a base may lie at a
    // different address, and a direct cast from void* would miss it.
    static T* Get(lua_State* L, int idx) {
        Box* box = CheckedBox(L, idx);
        if constexpr (kObject)
            return static_cast<T*>(BoxedObject(box));
        else
            return static_cast<T*>(CastTo(box->ptr, box->info, &InfoOf<std::remove_const_t<T>>()));
    }
    // An engine object goes out as a handle to the same object, while a plain class is
    // copy-constructed into an instance that Lua owns. Later changes to the C++ original therefore
    // do not show in that copy.
    static void Push(lua_State* L, const T& v) {
        if constexpr (kObject)
            PushObject(L, const_cast<T*>(&v), &InfoOf<std::remove_const_t<T>>());
        else
            PushOwned<std::remove_const_t<T>>(L, v);
    }
};

// A pointer to a registered class: nil is nullptr, and so is a destroyed engine object.
template <class T>
struct Conv<T*, std::enable_if_t<std::is_class_v<T>>> {
    using Plain = std::remove_const_t<T>;
    // Liveness is deliberately not checked here: a destroyed object of the right class passes and
    // Get turns it into nullptr. A missing argument counts as nil.
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) {
        if (lua_isnoneornil(L, idx)) return true;
        Box* box = ToBox(L, idx);
        if (!box || !Holds<Plain>(box)) return Refuse(L, idx, ExpectedName<Plain>(), fault);
        return true;
    }
    static Plain* Get(lua_State* L, int idx) {
        Box* box = ToBox(L, idx);
        if (!box) return nullptr;  // nil
        if constexpr (std::is_base_of_v<Object, Plain>)
            return static_cast<Plain*>(BoxedObject(box));
        else
            return static_cast<Plain*>(CastTo(box->ptr, box->info, &InfoOf<Plain>()));
    }
    // Lua has no const, so constness is dropped on the way out. A plain instance is pushed as
    // borrowed: C++ keeps ownership and must keep it alive while scripts can reach it.
    static void Push(lua_State* L, T* p) {
        if constexpr (std::is_base_of_v<Object, Plain>)
            PushObject(L, const_cast<Plain*>(p), &InfoOf<Plain>());
        else
            PushBorrowed(L, const_cast<Plain*>(p), &InfoOf<Plain>(), typeid(Plain).name());
    }
};

// Takes its rules from the pointer conversion, so nil and a destroyed object both arrive as a Ref
// built from nullptr.
template <class T>
struct Conv<Ref<T>> {
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) { return Conv<T*>::Test(L, idx, m, fault); }
    static Ref<T> Get(lua_State* L, int idx) { return Ref<T>(Conv<T*>::Get(L, idx)); }
    static void Push(lua_State* L, const Ref<T>& r) { PushObject(L, r.Get(), &InfoOf<T>()); }
};

template <>
struct Conv<bool> {
    // Strict on purpose: lua_toboolean gives an answer for any value, so without this type check
    // every argument would match a bool overload.
    static bool Test(lua_State* L, int idx, Match, Fault* fault) {
        return lua_type(L, idx) == LUA_TBOOLEAN || Refuse(L, idx, "boolean", fault);
    }
    static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};

// Integers truncate toward zero; a number outside the type's range is refused rather than wrapped.
template <class I>
struct Conv<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    // The accepted range is half-open, [kMin, kEnd). For int64_t, max() itself is not
    // representable as a double, whereas kEnd is an exact power of two. Halving before adding 1
    // avoids overflowing I: for uint8_t, 255 / 2 + 1 = 128, doubled to 256.
    static constexpr double kMin = static_cast<double>(std::numeric_limits<I>::min());
    static constexpr double kEnd = 2.0 * static_cast<double>(std::numeric_limits<I>::max() / 2 + 1);
    static bool Test(lua_State* L, int idx, Match, Fault* fault) {
        // lua_type is used rather than lua_isnumber, which would also accept numeric strings such
        // as "10" and blur number and string overloads.
        if (lua_type(L, idx) != LUA_TNUMBER) return Refuse(L, idx, "number", fault);
        // Truncating before the comparison lets fractions through at the edges: for uint8_t, 255.9
        // becomes 255 and passes, -0.5 becomes zero and passes, and 256 is refused. NaN fails both
        // comparisons and is refused as well.
        double d = std::trunc(lua_tonumber(L, idx));
        if (d >= kMin && d < kEnd) return true;
        if (fault) fault->text = "number out of range";
        return false;
    }
    // The cast truncates just as Test did, and it is defined only for numbers in range, so Test
    // must have accepted the slot first.
    static I Get(lua_State* L, int idx) { return static_cast<I>(lua_tonumber(L, idx)); }
    static void Push(lua_State* L, I v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <class F>
struct Conv<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Test(lua_State* L, int idx, Match, Fault* fault) {
        return lua_type(L, idx) == LUA_TNUMBER || Refuse(L, idx, "number", fault);
    }
    // For float, 1e39 becomes infinity and -1e39 negative infinity. NaN fails both comparisons and
    // passes through the final cast as NaN.
    static F Get(lua_State* L, int idx) {
        double d = lua_tonumber(L, idx);
        if constexpr (sizeof(F) < sizeof(double)) {
            // Narrowing an out-of-range double is undefined; saturate to infinity as IEEE would.
            if (d > std::numeric_limits<F>::max()) return std::numeric_limits<F>::infinity();
            if (d < -std::numeric_limits<F>::max()) return -std::numeric_limits<F>::infinity();
        }
        return static_cast<F>(d);
    }
    static void Push(lua_State* L, F v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

// Enumerations cross as their numbers, so an enum table's value and a plain integer both work.
template <class E>
struct Conv<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    // The range checked is that of the underlying type, not the set of enumerators: with uint8_t
    // underneath, 200 is accepted whether or not an enumerator has that value.
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) { return Conv<U>::Test(L, idx, m, fault); }
    static E Get(lua_State* L, int idx) { return static_cast<E>(Conv<U>::Get(L, idx)); }
    static void Push(lua_State* L, E v) { Conv<U>::Push(L, static_cast<U>(v)); }
};

// Shared by every string-like parameter. Under Exact a number is refused, so given overloads for
// double and string, the argument 5 picks the double one before a lenient pass could turn it into
// "5".
inline bool TestString(lua_State* L, int idx, Match m, Fault* fault) {
    int t = lua_type(L, idx);
    return t == LUA_TSTRING || (m == Match::Lenient && t == LUA_TNUMBER) || Refuse(L, idx, "string", fault);
}

template <>
struct Conv<std::string> {
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) { return TestString(L, idx, m, fault); }
    // For a number accepted leniently, lua_tolstring replaces the stack slot itself with the
    // string. The explicit length keeps embedded zero bytes.
    static std::string Get(lua_State* L, int idx) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
};

// Views point into the Lua string, which stays on the stack for the duration of the call.
template <>
struct Conv<std::string_view> {
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) { return TestString(L, idx, m, fault); }
    static std::string_view Get(lua_State* L, int idx) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string_view(s, len);
    }
    static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
};

template <>
struct Conv<const char*> {
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) { return TestString(L, idx, m, fault); }
    static const char* Get(lua_State* L, int idx) { return lua_tostring(L, idx); }
    // The length is taken from the terminating zero, so text after an embedded zero is not passed
    // on. A null pointer becomes nil.
    static void Push(lua_State* L, const char* s) {
        if (s)
            lua_pushstring(L, s);
        else
            lua_pushnil(L);
    }
};

// Decides which of the two vector conversions applies. std::vector<char> and std::vector<int8_t>
// therefore cross as strings, not as tables of numbers.
template <class T>
inline constexpr bool kIsByte = std::is_same_v<T, uint8_t> || std::is_same_v<T, std::byte> ||
                                std::is_same_v<T, char> || std::is_same_v<T, int8_t>;

// An element value for a container: instances of classes are copied.
template <class E>
E Fetch(lua_State* L, int idx) {
    // The primary Conv returns a pointer into the boxed instance and marks itself with kClass; the
    // other conversions return values. Dereferencing here gives the container its own element,
    // independent of the Lua userdata.
    if constexpr (requires { Conv<E>::kClass; })
        return *Conv<E>::Get(L, idx);
    else
        return Conv<E>::Get(L, idx);
}

// Byte arrays cross as Lua strings.
template <class B, class A>
struct Conv<std::vector<B, A>, std::enable_if_t<kIsByte<B>>> {
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) { return TestString(L, idx, m, fault); }
    static std::vector<B, A> Get(lua_State* L, int idx) {
        size_t len = 0;
        const auto* s = reinterpret_cast<const B*>(lua_tolstring(L, idx, &len));
        return std::vector<B, A>(s, s + len);
    }
    static void Push(lua_State* L, const std::vector<B, A>& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
};

// Arrays and lists cross as tables indexed from 1.
template <class E, class A>
struct Conv<std::vector<E, A>, std::enable_if_t<!kIsByte<E>>> {
    // Elements are checked up to the table's length, and the first refusal ends the loop. Each
    // element is popped before returning, so the stack is as it was on both outcomes, which nested
    // containers rely on.
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) {
        if (!lua_istable(L, idx)) return Refuse(L, idx, "table", fault);
        idx = AbsIndex(L, idx);
        const int n = static_cast<int>(lua_objlen(L, idx));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            bool ok = Conv<E>::Test(L, -1, m, fault);
            lua_pop(L, 1);
            if (!ok) {
                if (fault) fault->text = "element " + std::to_string(i) + ": " + fault->text;
                return false;
            }
        }
        return true;
    }
    // Reads the same range as Test with the same raw access, so the table must not change between
    // the two calls. Raw reads bypass __index.
    static std::vector<E, A> Get(lua_State* L, int idx) {
        idx = AbsIndex(L, idx);
        const int n = static_cast<int>(lua_objlen(L, idx));
        std::vector<E, A> out;
        out.reserve(n);
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            out.push_back(Fetch<E>(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<E, A>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<E, bool>)
                Conv<bool>::Push(L, static_cast<bool>(v[i]));
            else
                Conv<E>::Push(L, v[i]);
            // Pops the value just pushed and leaves the table at the top; C++ index 0 lands at Lua
            // index 1.
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
};

// Maps cross as tables keyed by their keys.
template <class M>
struct MapConv {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) {
        if (!lua_istable(L, idx)) return Refuse(L, idx, "table", fault);
        idx = AbsIndex(L, idx);
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            lua_pushvalue(L, -2);  // a copy: converting the key in place would derail lua_next
            // The stack here is key, value, key copy, so the copy is at -1 and the value at -2.
            // Popping two leaves the original key, which lua_next needs to find the following
            // entry.
            bool ok = Conv<K>::Test(L, -1, m, fault) && Conv<V>::Test(L, -2, m, fault);
            lua_pop(L, 2);
            if (!ok) {
                // Leaving the loop early means lua_next will not consume the remaining key, so it
                // has to be removed here to keep the stack balanced.
                lua_pop(L, 1);
                if (fault) fault->text = "table entry: " + fault->text;
                return false;
            }
        }
        return true;
    }
    static M Get(lua_State* L, int idx) {
        idx = AbsIndex(L, idx);
        M out;
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            lua_pushvalue(L, -2);
            K key = Fetch<K>(L, -1);
            // Distinct Lua keys can convert to one C++ key: with int keys, 1.2 and 1.9 both become
            // 1. The entry visited last then wins, and lua_next promises no order.
            out.insert_or_assign(std::move(key), Fetch<V>(L, -2));
            lua_pop(L, 2);
        }
        return out;
    }
    static void Push(lua_State* L, const M& map) {
        lua_createtable(L, 0, static_cast<int>(map.size()));
        for (const auto& [k, v] : map) {
            if constexpr (std::is_floating_point_v<K>)
                if (std::isnan(k)) continue;  // not a valid table key
            Conv<K>::Push(L, k);
            Conv<V>::Push(L, v);
            // Takes the key at -2 and the value at -1, hence the push order above, and pops both,
            // leaving the table on top for the next entry.
            lua_rawset(L, -3);
        }
    }
};

template <class K, class V, class C, class A>
struct Conv<std::map<K, V, C, A>> : MapConv<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Conv<std::unordered_map<K, V, H, E, A>> : MapConv<std::unordered_map<K, V, H, E, A>> {};

// nil (or a missing trailing argument) is nullopt.
template <class E>
struct Conv<std::optional<E>> {
    static constexpr bool kOptional = true;
    static bool Test(lua_State* L, int idx, Match m, Fault* fault) {
        // nil is accepted before E is consulted, so it works even for types that refuse nil, such
        // as numbers. Any other value must satisfy E; a wrong type is an error, not nullopt.
        return lua_isnoneornil(L, idx) || Conv<E>::Test(L, idx, m, fault);
    }
    static std::optional<E> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return Fetch<E>(L, idx);
    }
    static void Push(lua_State* L, const std::optional<E>& v) {
        if (v)
            Conv<E>::Push(L, *v);
        else
            lua_pushnil(L);
    }
};

// Script functions: nil gives a null reference.
template <>
struct Conv<LuaFunction> {
    static bool Test(lua_State* L, int idx, Match, Fault* fault) {
        // Only real functions pass; a table or userdata with a __call metamethod is refused.
        return lua_isnoneornil(L, idx) || lua_isfunction(L, idx) || Refuse(L, idx, "function", fault);
    }
    static LuaFunction Get(lua_State* L, int idx) { return LuaFunction::FromStack(L, idx); }
    static void Push(lua_State* L, const LuaFunction& f) { f.Push(L); }
};

template <>
struct Conv<LuaTable> {
    static bool Test(lua_State* L, int idx, Match, Fault* fault) {
        return lua_isnoneornil(L, idx) || lua_istable(L, idx) || Refuse(L, idx, "table", fault);
    }
    static LuaTable Get(lua_State* L, int idx) { return LuaTable::FromStack(L, idx); }
    static void Push(lua_State* L, const LuaTable& t) { t.Push(L); }
};

// Any value at all.
template <>
struct Conv<LuaValue> {
    // Accepts a missing argument too, so an overload with such a parameter can never be ruled out
    // by that argument's type.
    static bool Test(lua_State*, int, Match, Fault*) { return true; }
    static LuaValue Get(lua_State* L, int idx) { return LuaValue::FromStack(L, idx); }
    static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
};

}  // namespace quendra::lua_detail
