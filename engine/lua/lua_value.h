// Values crossing between C++ and Lua: registry references, boxed values and call results.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lua/lua_box.h"
#include "engine/lua/lua_handle.h"

namespace quendra {

class LuaValue;
struct LuaResult;

namespace lua_detail {
struct RefCell {
    std::shared_ptr<StateHandle> state;
    int ref = -2;  // LUA_NOREF
    RefCell() = default;
    RefCell(const RefCell&) = delete;
    RefCell& operator=(const RefCell&) = delete;
    ~RefCell() { Release(); }
    void Release();
};
}  // namespace lua_detail

// A registry reference to any Lua value. Copies share the reference; it is released when the last
// copy goes, or at once by Dispose() (for every copy). Main thread only; dropping the last copy on
// another thread queues the release for LuaState::ReleasePendingRefs. Once its state is disposed a
// reference reads as null and releasing it does nothing.
class LuaRef {
public:
    LuaRef() = default;
    // References the value at idx (nil gives a null reference).
    static LuaRef FromStack(lua_State* L, int idx);

    bool IsNull() const;
    explicit operator bool() const { return !IsNull(); }
    void Dispose();
    // Pushes the value, or nil when null or when L belongs to another state.
    void Push(lua_State* L) const;
    // The state's main thread; nullptr when null.
    lua_State* State() const;
    bool SameRef(const LuaRef& other) const { return cell_ == other.cell_; }

protected:
    std::shared_ptr<lua_detail::RefCell> cell_;
    friend class LuaValue;
};

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    // A function, or a value with a __call metamethod; anything else gives a null reference.
    static LuaFunction FromStack(lua_State* L, int idx);

    // Calls with the given arguments and collects every result. A failure (null reference, script
    // error) comes back as the result's error, with the traceback, and is logged once here.
    [[nodiscard]] LuaResult Call(std::span<const LuaValue> args) const;
    template <class... A>
        requires(!(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const LuaValue>> && ...)))
    [[nodiscard]] LuaResult Call(A&&... args) const;
};

// Field access is raw: metamethods are not consulted.
class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    static LuaTable FromStack(lua_State* L, int idx);  // null unless a table

    LuaValue Get(std::string_view key) const;
    LuaValue Get(int64_t index) const;
    void Set(std::string_view key, const LuaValue& value) const;
    void Set(int64_t index, const LuaValue& value) const;
    size_t Length() const;
    std::vector<LuaValue> ToArray() const;  // elements 1..Length()
};

// A boxed Lua value. Numbers read from Lua are Number; Integer exists for values made in C++.
class LuaValue {
public:
    enum class Kind { Nil, Boolean, Number, Integer, String, Table, Function, Object, Pointer, Other };

    struct ObjectValue {
        Ref<Object> object;
        const lua_detail::ClassInfo* info;
    };
    struct PointerValue {
        void* ptr;
        const lua_detail::ClassInfo* info;
        LuaRef keep;  // holds a Lua-owned instance alive
    };

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : v_(b) {}
    LuaValue(double d) : v_(d) {}
    LuaValue(float f) : v_(static_cast<double>(f)) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    LuaValue(I i) : v_(static_cast<int64_t>(i)) {}
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    LuaValue(E e) : v_(static_cast<int64_t>(e)) {}
    LuaValue(const char* s) : v_(std::string(s ? s : "")) {}
    LuaValue(std::string s) : v_(std::move(s)) {}
    LuaValue(std::string_view s) : v_(std::string(s)) {}
    LuaValue(LuaTable t) : v_(std::move(t)) {}
    LuaValue(LuaFunction f) : v_(std::move(f)) {}
    template <class T>
    LuaValue(const Ref<T>& object) : v_(ObjectValue{Ref<Object>(object.Get()), &lua_detail::InfoOf<T>()}) {}
    // A C++-owned instance of a registered class, pushed as a non-owning userdata.
    template <class T>
    static LuaValue Borrow(T* ptr) {
        LuaValue v;
        if (ptr) v.v_ = PointerValue{ptr, &lua_detail::InfoOf<T>(), {}};
        return v;
    }

    static LuaValue FromStack(lua_State* L, int idx);
    void Push(lua_State* L) const;

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    bool IsNil() const { return GetKind() == Kind::Nil; }
    bool IsNumber() const { return GetKind() == Kind::Number || GetKind() == Kind::Integer; }
    // Lua truth: only nil and false are false.
    bool ToBoolean() const;
    double ToNumber(double fallback = 0) const;
    int64_t ToInteger(int64_t fallback = 0) const;  // numbers truncate toward zero
    const std::string* AsString() const;             // bytes; nullptr unless a string
    std::string ToString() const;                    // strings as they are, numbers formatted, else ""
    LuaTable AsTable() const;
    LuaFunction AsFunction() const;
    LuaRef AsRef() const;  // table, function or other referenced value
    Ref<Object> AsObject() const;
    template <class T>
    Ref<T> AsObject() const {
        Object* o = AsObject().Get();
        auto* info = GetKind() == Kind::Object ? std::get<ObjectValue>(v_).info : nullptr;
        bool isT = std::is_same_v<T, Object> ? info != nullptr : lua_detail::DerivesFrom(info, &lua_detail::InfoOf<T>());
        return isT ? Ref<T>(static_cast<T*>(o)) : Ref<T>();
    }
    template <class T>
    T* AsPointer() const {
        if (GetKind() != Kind::Pointer) return nullptr;
        const auto& p = std::get<PointerValue>(v_);
        return static_cast<T*>(lua_detail::CastTo(p.ptr, p.info, &lua_detail::InfoOf<T>()));
    }
    // Lua type name, or the class name of an object or instance.
    std::string TypeName() const;

private:
    std::variant<std::monostate, bool, double, int64_t, std::string, LuaTable, LuaFunction, ObjectValue,
                 PointerValue, LuaRef>
        v_;
};

struct LuaResult {
    std::vector<LuaValue> values;
    std::string error;  // message and traceback; empty on success
    bool ok = true;

    explicit operator bool() const { return ok; }
    static LuaResult Failure(std::string message) { return {{}, std::move(message), false}; }
    const LuaValue& operator[](size_t i) const {
        static const LuaValue nil;
        return i < values.size() ? values[i] : nil;
    }
};

template <class... A>
    requires(!(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const LuaValue>> && ...)))
LuaResult LuaFunction::Call(A&&... args) const {
    if constexpr (sizeof...(A) == 0) {
        return Call(std::span<const LuaValue>());
    } else {
        const LuaValue boxed[] = {LuaValue(std::forward<A>(args))...};
        return Call(std::span<const LuaValue>(boxed));
    }
}

}  // namespace quendra
