// How instances of registered classes and engine objects live in Lua: class descriptions and the userdata box.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/object.h"

namespace quendra::lua_detail {

// One per C++ type, process-wide; each state keeps its own metatable for it.
struct ClassInfo {
    std::string name;      // short name: "attempt to use a destroyed GameObject"
    std::string fullName;  // dotted path of the class table: "Engine.GameObject"
    const ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;  // pointer as this class -> pointer as base
    bool isObject = false;             // derived from quendra::Object, boxed by handle
};

// A namespace-scope variable, so reaching it costs no guard on every call. Constant-initialized
// where the compiler allows it with this std::string (clang 14 does not); elsewhere it is
// initialized before main, and nothing registers classes before main.
#if !defined(__clang__) || __clang_major__ >= 15
#define QUENDRA_CLASS_INFO_CONSTINIT constinit
#else
#define QUENDRA_CLASS_INFO_CONSTINIT
#endif
template <class T>
QUENDRA_CLASS_INFO_CONSTINIT inline ClassInfo gClassInfo{};

template <class T>
ClassInfo& InfoOf() {
    return gClassInfo<T>;
}

inline constexpr uint64_t kBoxMagic = 0x51756e6472614278ull;

enum class BoxKind : uint8_t { Borrowed, Owned, Object };

// The payload of every userdata we create for a class instance. An owned object follows it in the
// same userdata when its alignment allows.
struct Box {
    uint64_t magic;
    const ClassInfo* info;
    void* ptr;                // Borrowed/Owned: the instance, as info's type
    void (*destroy)(void*);   // Owned, once constructed
    uint32_t slot;            // Object: the handle
    uint32_t generation;
    BoxKind kind;
};

// Foreign userdata (sockets, LPeg patterns) may be smaller than a box: check the size before the
// magic. (Light userdata report a size of 0.)
inline Box* ToBox(lua_State* L, int idx) {
    auto* box = static_cast<Box*>(lua_touserdata(L, idx));
    if (!box || lua_objlen(L, idx) < sizeof(Box)) return nullptr;
    return box->magic == kBoxMagic ? box : nullptr;
}

// The box at idx, already checked.
inline Box* CheckedBox(lua_State* L, int idx) { return static_cast<Box*>(lua_touserdata(L, idx)); }

inline bool DerivesFrom(const ClassInfo* c, const ClassInfo* target) {
    for (; c; c = c->base)
        if (c == target) return true;
    return false;
}

// ptr as class `from` -> ptr as class `to`; nullptr when `from` does not derive from `to`.
inline void* CastTo(void* ptr, const ClassInfo* from, const ClassInfo* to) {
    for (const ClassInfo* c = from; c; c = c->base) {
        if (c == to) return ptr;
        if (!c->base || !c->toBase) return nullptr;
        ptr = c->toBase(ptr);
    }
    return nullptr;
}

// Whether the box holds a T; any engine object counts as a quendra::Object, which is never
// registered itself.
template <class T>
bool Holds(const Box* box) {
    if constexpr (std::is_same_v<T, Object>)
        return box->kind == BoxKind::Object;
    else
        return DerivesFrom(box->info, &InfoOf<T>());
}

inline Object* BoxedObject(const Box* box) { return ObjectTable::Lookup(box->slot, box->generation); }

// Pushes the metatable of info, or of its nearest base registered in this state (info is updated).
// Pushes nothing and returns false when none is.
bool PushMetatable(lua_State* L, const ClassInfo*& info);
void LogUnregistered(const char* typeName);

// A C++-owned instance; nil for nullptr. An instance that Lua owns is pushed as its own userdata.
void PushBorrowed(lua_State* L, void* ptr, const ClassInfo* info, const char* typeName);
// A new Lua-owned userdata with room for `payload` bytes after the box; nullptr (nil pushed) when
// the class is not registered in this state.
Box* NewOwnedBox(lua_State* L, const ClassInfo* info, size_t payload, const char* typeName);
void RememberOwned(lua_State* L, int idx);
// The one userdata of an engine object; nil for nullptr or a destroyed object.
void PushObject(lua_State* L, Object* object, const ClassInfo* staticInfo);

void RegisterDynamicType(const std::type_info& type, const ClassInfo* info);
const ClassInfo* FindDynamicType(const std::type_info& type);

// The Lua type name, or a class's full name for our boxes.
std::string TypeNameAt(lua_State* L, int idx);

template <class T, class... A>
void PushOwned(lua_State* L, A&&... args) {
    constexpr bool inPlace = alignof(T) <= alignof(Box) && sizeof(Box) % alignof(T) == 0;
    Box* box = NewOwnedBox(L, &InfoOf<T>(), inPlace ? sizeof(T) : 0, typeid(T).name());
    if (!box) return;
    // A throwing constructor leaves ptr and destroy null, so __gc has nothing to do.
    if constexpr (inPlace) {
        box->ptr = new (box + 1) T(std::forward<A>(args)...);
        box->destroy = [](void* p) { static_cast<T*>(p)->~T(); };
    } else {
        box->ptr = new T(std::forward<A>(args)...);
        box->destroy = [](void* p) { delete static_cast<T*>(p); };
    }
    RememberOwned(L, -1);
}

}  // namespace quendra::lua_detail
