// Boxes: metatables per class, the weak caches behind object identity, and the shared metamethods.
#include "engine/lua/lua_box.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/lua/lua_support.h"

namespace quendra::lua_detail {
namespace {

// Wraps C++ instances and engine objects in userdata boxes and keeps their identity stable across
// pushes. Engine objects are boxed by slot and generation and found again through a weak cache;
// other instances are boxed by pointer, and those that Lua owns are also remembered by address.
// Each state holds its caches, metamethods and metatables in its registry, keyed by the addresses
// of these variables and of the ClassInfo objects. InstallBoxSupport must therefore run before
// anything is pushed or a metatable gets its metamethods.
char objectCacheKey;  // slot -> userdata of that engine object (weak values)
char ownedKey;        // instance pointer -> the Lua-owned userdata holding it (weak values)
char gcKey, eqKey, toStringKey;

std::unordered_map<std::type_index, const ClassInfo*>& DynamicTypes() {
    // Allocated once and never deleted, so the map stays usable while other static objects are
    // destroyed at exit. It is shared by all states.
    static auto* types = new std::unordered_map<std::type_index, const ClassInfo*>();
    return *types;
}

void PushRegistry(lua_State* L, void* key) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void NewWeakTable(lua_State* L, void* key) {
    lua_pushlightuserdata(L, key);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Follows the base chain to its top and adjusts the pointer at each step. If a derived instance at
// 0x1000 has its base at offset 8, a box of either class ends at 0x1008 with the same root, so
// BoxEq finds them equal.
void* Root(const Box* box, const ClassInfo** root) {
    void* p = box->ptr;
    const ClassInfo* c = box->info;
    while (c->base && c->toBase) {
        p = c->toBase(p);
        c = c->base;
    }
    *root = c;
    return p;
}

int BoxGc(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (box && box->kind == BoxKind::Owned && box->destroy) {
        auto destroy = box->destroy;
        // Cleared before the call so that a second __gc on the same box cannot destroy the
        // instance twice. The null ptr then also keeps PushBorrowed from matching this box.
        box->destroy = nullptr;
        destroy(box->ptr);
        box->ptr = nullptr;
    }
    return 0;
}

int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    bool same = false;
    if (a && b) {
        // Object boxes have a null ptr, so they are compared by handle. The generation tells a
        // destroyed object from a newer one in the same slot.
        if (a->kind == BoxKind::Object || b->kind == BoxKind::Object) {
            same = a->kind == b->kind && a->slot == b->slot && a->generation == b->generation;
        } else {
            const ClassInfo *ra, *rb;
            void* pa = Root(a, &ra);
            void* pb = Root(b, &rb);
            same = ra == rb && pa == pb;
        }
    }
    lua_pushboolean(L, same);
    return 1;
}

int BoxToString(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) {
        lua_pushliteral(L, "userdata");
        return 1;
    }
    if (box->kind == BoxKind::Object && !BoxedObject(box))
        lua_pushfstring(L, "%s (destroyed)", box->info->fullName.c_str());
    else
        lua_pushfstring(L, "%s: %p", box->info->fullName.c_str(), box->kind == BoxKind::Object ? BoxedObject(box) : box->ptr);
    return 1;
}

void StoreFunction(lua_State* L, void* key, lua_CFunction fn) {
    lua_pushlightuserdata(L, key);
    lua_pushcfunction(L, fn);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

void InstallBoxSupport(lua_State* L) {
    NewWeakTable(L, &objectCacheKey);
    NewWeakTable(L, &ownedKey);
    // One closure each, shared by every metatable: Lua 5.1 calls __eq only when both sides share it.
    StoreFunction(L, &gcKey, BoxGc);
    StoreFunction(L, &eqKey, BoxEq);
    StoreFunction(L, &toStringKey, BoxToString);
}

void SetBoxMetamethods(lua_State* L, int mt) {
    // The pushes below would shift a relative index: with 5 values on the stack, -1 becomes 5 and
    // stays valid.
    if (mt < 0) mt = lua_gettop(L) + mt + 1;
    PushRegistry(L, &gcKey);
    lua_setfield(L, mt, "__gc");
    PushRegistry(L, &eqKey);
    lua_setfield(L, mt, "__eq");
    PushRegistry(L, &toStringKey);
    lua_setfield(L, mt, "__tostring");
}

bool PushMetatable(lua_State* L, const ClassInfo*& info) {
    for (const ClassInfo* c = info; c; c = c->base) {
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(c));
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_istable(L, -1)) {
            info = c;
            return true;
        }
        lua_pop(L, 1);
    }
    return false;
}

void LogUnregistered(const char* typeName) {
    Log::Error(std::string("Lua: class is not registered in this state: ") + typeName);
}

void PushBorrowed(lua_State* L, void* ptr, const ClassInfo* info, const char* typeName) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    PushRegistry(L, &ownedKey);
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    // The same address is not enough, since an object's first member shares the address of its
    // owner. The class test keeps such a member from being returned as the owner's box. A base
    // part at a different address misses this lookup and gets a borrowed box of its own, which
    // BoxEq still treats as equal.
    if (Box* owned = ToBox(L, -1); owned && owned->ptr == ptr && DerivesFrom(owned->info, info)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 2);
    const ClassInfo* found = info;
    // Unlike PushObject, this accepts no base class metatable, because ptr is typed as info and
    // would need a cast to the base. The metatable is popped only when one was pushed, which a
    // changed `found` shows.
    if (!PushMetatable(L, found) || found != info) {
        if (found != info) lua_pop(L, 1);
        LogUnregistered(typeName);
        lua_pushnil(L);
        return;
    }
    auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
    *box = Box{kBoxMagic, info, ptr, nullptr, 0, 0, BoxKind::Borrowed};
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
}

Box* NewOwnedBox(lua_State* L, const ClassInfo* info, size_t payload, const char* typeName) {
    const ClassInfo* found = info;
    if (!PushMetatable(L, found) || found != info) {
        if (found != info) lua_pop(L, 1);
        LogUnregistered(typeName);
        lua_pushnil(L);
        return nullptr;
    }
    // ptr and destroy stay null until PushOwned has constructed the instance, so a collection
    // before that destroys nothing.
    auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box) + payload));
    *box = Box{kBoxMagic, info, nullptr, nullptr, 0, 0, BoxKind::Owned};
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    return box;
}

void RememberOwned(lua_State* L, int idx) {
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    Box* box = ToBox(L, idx);
    // Must run after construction, as ptr is the key. The table holds its values weakly, so the
    // entry does not keep the instance alive.
    if (!box || !box->ptr) return;
    PushRegistry(L, &ownedKey);
    lua_pushlightuserdata(L, box->ptr);
    lua_pushvalue(L, idx);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void PushObject(lua_State* L, Object* object, const ClassInfo* staticInfo) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    PushRegistry(L, &objectCacheKey);
    lua_rawgeti(L, -1, static_cast<int>(object->Slot()));
    // A cached box counts only if its generation matches. After slot 7 is reused, the old box for
    // slot 7 fails this test and is replaced in the cache below, while scripts that still hold it
    // see a destroyed object.
    if (Box* cached = ToBox(L, -1);
        cached && cached->kind == BoxKind::Object && cached->generation == object->Generation()) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // The most derived registered class is preferred, so a pointer to a base still shows its full
    // set of members in Lua. The lookup is by exact type: an unregistered subclass falls back to
    // the static class.
    const ClassInfo* info = FindDynamicType(typeid(*object));
    if (!info || !DerivesFrom(info, staticInfo)) info = staticInfo;
    if (!PushMetatable(L, info)) {
        lua_pop(L, 1);
        // fullName is empty until NameClass has run for the class, so the C++ type name stands in.
        LogUnregistered(staticInfo->fullName.empty() ? typeid(*object).name() : staticInfo->fullName.c_str());
        lua_pushnil(L);
        return;
    }
    auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
    *box = Box{kBoxMagic, info, nullptr, nullptr, object->Slot(), object->Generation(), BoxKind::Object};
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    // The stack is cache, userdata, userdata copy; this stores the copy and leaves the userdata
    // above the cache, which is then removed.
    lua_rawseti(L, -3, static_cast<int>(object->Slot()));
    lua_remove(L, -2);
}

void RegisterDynamicType(const std::type_info& type, const ClassInfo* info) { DynamicTypes()[type] = info; }

// Returns null for a type that was not registered itself, even if one of its bases was.
const ClassInfo* FindDynamicType(const std::type_info& type) {
    auto& types = DynamicTypes();
    auto it = types.find(type);
    return it == types.end() ? nullptr : it->second;
}

std::string TypeNameAt(lua_State* L, int idx) {
    // Tells a missing argument from an explicit nil, which is reported as "nil".
    if (lua_type(L, idx) == LUA_TNONE) return "no value";
    if (Box* box = ToBox(L, idx)) return box->info->fullName;
    return lua_typename(L, lua_type(L, idx));
}

}  // namespace quendra::lua_detail
