// Class tables and metatables in a state, and storing bound functions into them.
#include "engine/lua/lua_class.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/lua/lua_state.h"
#include "engine/lua/lua_support.h"

namespace quendra {
namespace lua_detail {
namespace {

// Builds the Lua side of registered classes and namespaces: a class table for scripts, a metatable
// for instances, and the member tables both read from. DefineClass creates these and enters the
// metatable in the registry under its ClassInfo address; AddMember and AddRawMember look it up
// there and fill the member tables, so a class must be defined first. InstallClassSupport has to
// run before DefineClass, which calls the script factory and appends to the class list.
// InstallBoxSupport is needed too, as it supplies the shared metamethods.
char factoryKey;
char classListKey;  // every class metatable of the state, in registration order
char aliasKey;      // {home = name, apart = {root = true}} once AliasNamespaces ran
constexpr int kMaxOverloads = 60;  // LuaJIT's limit of upvalues per closure

// Metamethods of class instances and class tables. In Lua so the JIT sees through them; errors
// at level 2 point at the script line.
constexpr const char* kFactorySource = R"lua(
local rawset, tostring, error = rawset, tostring, error
local factory = {}
function factory.instance(name, methods, getters, setters)
  local function index(self, key)
    local m = methods[key]
    if m ~= nil then return m end
    local g = getters[key]
    if g ~= nil then return g(self) end
    return nil
  end
  local function newindex(self, key, value)
    local s = setters[key]
    if s ~= nil then s(self, value) return end
    if getters[key] ~= nil then
      error("property '" .. tostring(key) .. "' of " .. name .. " is read-only", 2)
    end
    error(name .. " has no field '" .. tostring(key) .. "'", 2)
  end
  return index, newindex
end
function factory.static(name, getters, setters, methods)
  local function index(t, key)
    local g = getters[key]
    if g ~= nil then return g() end
    return methods[key]  -- Name.Method(obj, ...) works as obj:Method(...)
  end
  local function newindex(t, key, value)
    local s = setters[key]
    if s ~= nil then s(value) return end
    if getters[key] ~= nil then
      error("property '" .. tostring(key) .. "' of " .. name .. " is read-only", 2)
    end
    rawset(t, key, value)
  end
  return index, newindex
end
return factory
)lua";

// Indexed by the numeric value of Member, so the order must follow that enum. Entry 3 is the class
// table itself, where static functions are stored directly; the other five are separate tables.
const char* const kSlotNames[] = {".methods", ".getters", ".setters", ".class", ".sgetters", ".ssetters"};

// Lets a script test for a missing or dead instance, which is still a non-nil userdata in Lua.
// True for nil, no argument, a null light userdata, a destroyed engine object and a box without an
// instance. Other values, such as false, 0 or foreign userdata, give false.
int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        null = lua_touserdata(L, 1) == nullptr;
    } else if (Box* box = ToBox(L, 1)) {
        null = box->kind == BoxKind::Object ? BoxedObject(box) == nullptr : box->ptr == nullptr;
    }
    lua_pushboolean(L, null);
    return 1;
}

void PushRegistryValue(lua_State* L, const void* key) {
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Chains a member table to the same table of the base class.
void InheritFrom(lua_State* L, int table, int baseMt, const char* slot) {
    lua_createtable(L, 0, 1);
    lua_getfield(L, baseMt, slot);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, table);
}

// Without properties anywhere in its chain, a class indexes its method table directly: the
// common method call then costs no Lua function call in __index.
void UseIndexFunction(lua_State* L, int mt, bool function) {
    lua_getfield(L, mt, function ? ".index" : ".methods");
    lua_setfield(L, mt, "__index");
    lua_pushboolean(L, function);
    lua_setfield(L, mt, ".hasGetters");
}

// Lets a class defined after its base got a getter start with the index function. Classes not
// defined in this state are skipped, and the walk goes on to their bases.
bool ChainHasGetters(lua_State* L, const ClassInfo* info) {
    for (; info; info = info->base) {
        PushRegistryValue(L, info);
        bool has = false;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, ".hasGetters");
            has = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (has) return true;
    }
    return false;
}

// The first getter of a class switches it, and every class derived from it, to the function.
void GettersAdded(lua_State* L, const ClassInfo* info) {
    PushRegistryValue(L, &classListKey);
    const int list = lua_gettop(L);
    const int n = static_cast<int>(lua_objlen(L, list));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, list, i);
        lua_getfield(L, -1, ".info");
        auto* c = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        if (DerivesFrom(c, info)) UseIndexFunction(L, lua_gettop(L), true);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// lua_tocfunction gives null for nil and for Lua functions, so those are never taken for an
// overload set.
bool IsBoundClosure(lua_State* L, int idx) {
    lua_CFunction f = lua_tocfunction(L, idx);
    return f == BoundThunk || f == OverloadThunk;
}

}  // namespace

// ClassInfo is shared by the whole process, so the first name stays for every state: "Engine" and
// "GameObject" give "Engine.GameObject". Registering the same path again, as a second state does,
// is silent.
void NameClass(ClassInfo& info, std::string_view ns, std::string_view name) {
    std::string full = ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
    if (info.fullName.empty()) {
        info.name = std::string(name);
        info.fullName = std::move(full);
    } else if (info.fullName != full) {
        Log::Warning("Lua: " + info.fullName + " is registered again as " + full + "; messages keep the first name");
    }
}

void InstallClassSupport(lua_State* L) {
    InstallBoundSupport(L);
    lua_pushlightuserdata(L, &classListKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // The key goes below the chunk, so the factory table the chunk returns lands right above it
    // for the rawset. The script captures rawset, tostring and error as it runs, so the base
    // library must be open by now. The chunk name lets PushWhere skip these functions when it
    // looks for the script line.
    lua_pushlightuserdata(L, &factoryKey);
    if (luaL_loadbuffer(L, kFactorySource, std::strlen(kFactorySource), kInternalChunk) != 0) lua_error(L);
    lua_call(L, 0, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);

    if (PushNamespace(L, "Engine")) {
        lua_pushcfunction(L, IsNull);
        lua_setfield(L, -2, "IsNull");
        lua_pop(L, 1);
    }
}

// Walks the dotted path from the globals table, creating missing tables and keeping just the
// current one on the stack. "Engine.UI" goes from globals to Engine to UI; an empty path leaves
// the globals table. On failure the stack is as it was before the call.
bool PushNamespace(lua_State* L, std::string_view path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::string_view rest = path;
    while (!rest.empty()) {
        size_t dot = rest.find('.');
        std::string_view segment = rest.substr(0, dot);
        lua_pushlstring(L, segment.data(), segment.size());
        // Raw access matters because a segment can be a class table, whose __index would run a
        // static getter or return a method instead of a nested table.
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, segment.data(), segment.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            lua_pop(L, 2);
            Log::Error("Lua: cannot register under " + std::string(path) + ": '" + std::string(segment) +
                       "' is not a table");
            return false;
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return true;
}

// Makes the first segment of ns reachable under the home namespace too. With home "Game",
// registering in "Engine.UI" sets Game.Engine to the same table as the global Engine, so later
// additions show in both places. Does nothing until AliasNamespaces has run, and leaves the stack
// unchanged.
void AliasRoot(lua_State* L, std::string_view ns) {
    const std::string_view root = ns.substr(0, ns.find('.'));
    if (root.empty()) return;
    const int top = lua_gettop(L);
    PushRegistryValue(L, &aliasKey);
    if (!lua_istable(L, -1)) return lua_settop(L, top);
    lua_getfield(L, -1, "apart");
    lua_pushlstring(L, root.data(), root.size());
    lua_rawget(L, -2);
    const bool apart = lua_toboolean(L, -1);
    lua_pop(L, 2);
    lua_getfield(L, -1, "home");
    // Copied because the string on the Lua stack is dropped by the next line.
    std::string home = lua_tostring(L, -1);
    lua_settop(L, top);
    // AliasNamespaces lists home itself as apart, which keeps the home table from being stored
    // inside itself.
    if (apart || !PushNamespace(L, root)) return lua_settop(L, top);
    const int table = lua_gettop(L);
    if (!PushNamespace(L, home)) return lua_settop(L, top);
    lua_pushlstring(L, root.data(), root.size());
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pushlstring(L, root.data(), root.size());
        lua_pushvalue(L, table);
        lua_rawset(L, -4);
    } else if (!lua_rawequal(L, -1, table)) {
        Log::Error("Lua: " + home + "." + std::string(root) + " is taken; " + std::string(root) +
                   " is not reachable there");
    }
    lua_settop(L, top);
}

// Creates the class table, the instance metatable and the member tables, joins them to the base
// class, and registers the result. Restores the stack on each return. False means that part of the
// path is held by something other than a table.
bool DefineClass(lua_State* L, const ClassInfo* info, std::string_view ns, std::string_view name) {
    const int top = lua_gettop(L);
    AliasRoot(L, ns);
    std::string path = ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
    if (!PushNamespace(L, path)) return false;
    const int cls = lua_gettop(L);

    PushRegistryValue(L, info);
    if (lua_istable(L, -1)) {  // already defined in this state: members are added to it
        lua_settop(L, top);
        return true;
    }
    lua_pop(L, 1);

    lua_newtable(L);
    const int mt = lua_gettop(L);
    for (int slot = 0; slot < 6; ++slot) {
        if (slot == 3) {
            lua_pushvalue(L, cls);
        } else {
            lua_newtable(L);
        }
        lua_setfield(L, mt, kSlotNames[slot]);
    }
    if (info->base) {
        // The base must be defined in this state before the derived class. Otherwise the error is
        // logged and the class is still created, but without inherited members.
        PushRegistryValue(L, info->base);
        if (lua_istable(L, -1)) {
            const int baseMt = lua_gettop(L);
            for (const char* slot : {".methods", ".getters", ".setters"}) {
                lua_getfield(L, mt, slot);
                InheritFrom(L, lua_gettop(L), baseMt, slot);
                lua_pop(L, 1);
            }
        } else {
            Log::Error("Lua: base class of " + info->fullName + " is not registered: " + info->base->fullName);
        }
        lua_pop(L, 1);
    }

    PushRegistryValue(L, &factoryKey);
    lua_getfield(L, -1, "instance");
    lua_pushlstring(L, info->fullName.data(), info->fullName.size());
    lua_getfield(L, mt, ".methods");
    lua_getfield(L, mt, ".getters");
    lua_getfield(L, mt, ".setters");
    lua_call(L, 4, 2);
    // The factory returns index, then newindex, so newindex is on top and is taken first. index is
    // kept as ".index" and becomes __index only when UseIndexFunction selects it.
    lua_setfield(L, mt, "__newindex");
    lua_setfield(L, mt, ".index");
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_setfield(L, mt, ".info");
    UseIndexFunction(L, mt, ChainHasGetters(L, info->base));
    SetBoxMetamethods(L, mt);
    PushRegistryValue(L, &classListKey);
    lua_pushvalue(L, mt);
    // Appends at length + 1. GettersAdded and ClassHasMember find classes through this list.
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 1);

    // The stack is now factory, new metatable, so -2 reaches the factory. After the call the two
    // functions lie above the metatable, which is why the first setfield uses -3 and the second
    // -2.
    lua_createtable(L, 0, 2);  // the class table's own metatable: static properties
    lua_getfield(L, -2, "static");
    lua_pushlstring(L, info->fullName.data(), info->fullName.size());
    lua_getfield(L, mt, ".sgetters");
    lua_getfield(L, mt, ".ssetters");
    lua_getfield(L, mt, ".methods");
    lua_call(L, 4, 2);
    lua_setfield(L, -3, "__newindex");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, cls);
    lua_pop(L, 1);  // factory

    // Entered last, since this registry entry is what marks the class as defined for the check
    // above and for AddMember.
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_pushvalue(L, mt);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    return true;
}

// Takes the value on top of the stack and pops it. A bound userdata is merged with the bound
// functions already under that name. Closures cannot grow, so a new one is built from the old
// upvalues plus the new one: a third overload copies 2 and makes a closure of 3. A script that
// saved the old closure keeps the old set.
void StoreFunction(lua_State* L, int table, std::string_view name) {
    table = AbsIndex(L, table);
    const int value = lua_gettop(L);
    if (lua_type(L, value) != LUA_TUSERDATA) {  // a plain function replaces whatever was there
        lua_pushlstring(L, name.data(), name.size());
        lua_insert(L, -2);
        lua_rawset(L, table);
        return;
    }
    lua_pushlstring(L, name.data(), name.size());
    // The raw lookup ignores inherited methods, so a derived class that registers a name its base
    // also has starts a new set and hides the base's overloads.
    lua_rawget(L, table);
    const int existing = lua_gettop(L);
    int count = 0;
    if (IsBoundClosure(L, existing)) {
        while (lua_getupvalue(L, existing, count + 1)) ++count;
    }
    // The new overload is dropped and the existing closure stays in place, so a 61st overload is
    // logged but the first 60 still work.
    if (count >= kMaxOverloads) {
        Log::Error("Lua: too many overloads of " + std::string(name));
        lua_settop(L, value - 1);
        return;
    }
    lua_pushvalue(L, value);
    if (count == 0)
        lua_pushcclosure(L, BoundThunk, 1);
    else
        lua_pushcclosure(L, OverloadThunk, count + 1);
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_rawset(L, table);
    lua_settop(L, value - 1);
}

// Expects the bound userdata on top of the stack and removes it, also when the class is not
// defined. That lets callers push and add without checking the outcome.
void AddMember(lua_State* L, const ClassInfo* info, Member kind, std::string_view name) {
    PushRegistryValue(L, info);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        Log::Error("Lua: class is not defined in this state: " + info->fullName);
        return;
    }
    // Done for the first getter alone: once the flag is set, this class and those derived from it
    // already use the index function, and walking the class list again would change nothing.
    if (kind == Member::Getter) {
        lua_getfield(L, -1, ".hasGetters");
        bool had = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (!had) GettersAdded(L, info);
    }
    lua_getfield(L, -1, kSlotNames[static_cast<int>(kind)]);
    lua_remove(L, -2);
    lua_insert(L, -2);  // table, bound
    if (kind == Member::Method || kind == Member::Static) {
        StoreFunction(L, -2, name);
    } else {  // accessors do not overload: the last one registered wins
        lua_pushcclosure(L, BoundThunk, 1);
        lua_pushlstring(L, name.data(), name.size());
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Stores fn as it is, without a BoundFn: it gets no argument checks, joins no overload set and
// replaces an earlier member of that name. Unlike AddMember, it expects nothing on the stack.
void AddRawMember(lua_State* L, const ClassInfo* info, Member kind, std::string_view name, lua_CFunction fn) {
    PushRegistryValue(L, info);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        Log::Error("Lua: class is not defined in this state: " + info->fullName);
        return;
    }
    lua_getfield(L, -1, kSlotNames[static_cast<int>(kind)]);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcfunction(L, fn);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

}  // namespace lua_detail

lua_State* RawState(LuaState& state) { return state.L(); }

void AliasNamespaces(lua_State* L, std::string_view home, std::initializer_list<std::string_view> apart) {
    if (!L) return;
    lua_pushlightuserdata(L, &lua_detail::aliasKey);
    lua_createtable(L, 0, 2);
    lua_pushlstring(L, home.data(), home.size());
    lua_setfield(L, -2, "home");
    lua_createtable(L, 0, static_cast<int>(apart.size()) + 1);
    for (std::string_view root : apart) {
        lua_pushlstring(L, root.data(), root.size());
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pushlstring(L, home.data(), home.size());
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_setfield(L, -2, "apart");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void AliasNamespaces(LuaState& state, std::string_view home, std::initializer_list<std::string_view> apart) {
    AliasNamespaces(state.L(), home, apart);
}

// Finds the class by comparing its table with the ".class" entry of each listed metatable, so a
// plain namespace table gives false. Looks in all member tables without calling a getter.
bool ClassHasMember(LuaState& state, std::string_view classPath, std::string_view member) {
    lua_State* L = state.L();
    LuaValue cls = state.GetGlobal(classPath);
    if (!L || !cls.AsTable()) return false;
    const int top = lua_gettop(L);
    cls.Push(L);
    const int table = lua_gettop(L);
    lua_detail::PushRegistryValue(L, &lua_detail::classListKey);
    const int list = lua_gettop(L);
    int mt = 0;
    for (int i = 1, n = static_cast<int>(lua_objlen(L, list)); i <= n && !mt; ++i) {
        lua_rawgeti(L, list, i);
        lua_getfield(L, -1, ".class");
        const bool same = lua_rawequal(L, -1, table);
        lua_pop(L, 1);
        // A match stays on the stack so that mt remains a valid index; the others are popped.
        if (same)
            mt = lua_gettop(L);
        else
            lua_pop(L, 1);
    }
    bool found = false;
    if (mt) {
        lua_pushlstring(L, member.data(), member.size());
        // A normal read would go through the class table's __index and could run a static getter.
        lua_rawget(L, table);  // static functions
        found = !lua_isnil(L, -1);
        lua_pop(L, 1);
        // Static accessors count only for the class itself, because DefineClass links just
        // methods, getters and setters to the base.
        for (const char* slot : {".methods", ".getters", ".setters", ".sgetters", ".ssetters"}) {
            lua_getfield(L, mt, slot);
            lua_pushlstring(L, member.data(), member.size());
            lua_gettable(L, -2);  // member tables inherit from the base class's through __index
            found = found || !lua_isnil(L, -1);
            lua_pop(L, 2);
        }
    }
    lua_settop(L, top);
    return found;
}

namespace {

// Gives an empty LuaTable when L is null or the path is blocked by a value that is not a table.
// Missing tables on the path are created.
LuaTable TableAt(lua_State* L, std::string_view path) {
    LuaTable t;
    if (L && lua_detail::PushNamespace(L, path)) {
        t = LuaTable::FromStack(L, -1);
        lua_pop(L, 1);
    }
    return t;
}

std::string Join(std::string_view ns, std::string_view name) {
    return ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
}

}  // namespace

// A null state leaves table_ as TableAt's empty result. An empty ns puts the enum among the
// globals, and AliasRoot then does nothing.
Enum::Enum(lua_State* L, std::string_view ns, std::string_view name) {
    if (L) lua_detail::AliasRoot(L, ns);
    table_ = TableAt(L, Join(ns, name));
}

Enum::Enum(LuaState& state, std::string_view ns, std::string_view name) : Enum(state.L(), ns, name) {}

// Here the path itself names the root to alias: "Engine.UI" aliases Engine, and table_ refers to
// UI.
Namespace::Namespace(lua_State* L, std::string_view path) {
    if (L) lua_detail::AliasRoot(L, path);
    table_ = TableAt(L, path);
}

Namespace::Namespace(LuaState& state, std::string_view path) : Namespace(state.L(), path) {}

}  // namespace quendra
