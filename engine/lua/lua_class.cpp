// Class tables and metatables in a state, bound-function closures and their error messages.
#include "engine/lua/lua_class.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/lua/lua_state.h"
#include "engine/lua/lua_support.h"

namespace quendra {
namespace lua_detail {
namespace {

char boundMetatableKey;
char factoryKey;
constexpr const char* kInternalChunk = "=[quendra binding]";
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

const char* const kSlotNames[] = {".methods", ".getters", ".setters", ".class", ".sgetters", ".ssetters"};

int BoundGc(lua_State* L) {
    static_cast<BoundFn*>(lua_touserdata(L, 1))->~BoundFn();
    return 0;
}

// Like luaL_where(L, 1), but past our own metamethods, so the message names the script line.
void PushWhere(lua_State* L) {
    lua_Debug ar;
    for (int level = 1; level <= 3 && lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "Sl", &ar);
        if (std::strcmp(ar.source, kInternalChunk) == 0) continue;
        if (ar.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
            return;
        }
        break;
    }
    lua_pushliteral(L, "");
}

int RaiseTop(lua_State* L) {
    PushWhere(L);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

[[gnu::noinline]] void PushNoOverload(lua_State* L, const BoundFn& first) {
    std::string message;
    Box* self = ToBox(L, 1);
    if (first.isMethod && self && self->kind == BoxKind::Object && !BoxedObject(self)) {
        message = "attempt to use a destroyed " + self->info->name;
    } else {
        message = "no overload of '" + first.name + "' takes (";
        for (int i = 1; i <= lua_gettop(L); ++i) message += (i > 1 ? ", " : "") + TypeNameAt(L, i);
        message += ")";
    }
    lua_pushlstring(L, message.data(), message.size());
}

int Dispatch(lua_State* L) {
    for (Match pass : {Match::Exact, Match::Lenient}) {
        for (int i = 1;; ++i) {
            auto* fn = static_cast<BoundFn*>(lua_touserdata(L, lua_upvalueindex(i)));
            if (!fn) break;
            if (fn->Accepts(L, pass)) return fn->Invoke(L);
        }
    }
    PushNoOverload(L, *static_cast<BoundFn*>(lua_touserdata(L, lua_upvalueindex(1))));
    return -1;
}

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

bool IsBoundClosure(lua_State* L, int idx) {
    lua_CFunction f = lua_tocfunction(L, idx);
    return f == BoundThunk || f == OverloadThunk;
}

}  // namespace

int BoundThunk(lua_State* L) {
    auto* fn = static_cast<BoundFn*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = fn->Invoke(L);
    if (n >= 0) return n;
    return RaiseTop(L);
}

int OverloadThunk(lua_State* L) {
    int n = Dispatch(L);
    if (n >= 0) return n;
    return RaiseTop(L);
}

void NameClass(ClassInfo& info, std::string_view ns, std::string_view name) {
    std::string full = ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
    if (info.fullName.empty()) {
        info.name = std::string(name);
        info.fullName = std::move(full);
    } else if (info.fullName != full) {
        Log::Warning("Lua: " + info.fullName + " is registered again as " + full + "; messages keep the first name");
    }
}

std::string Expected(lua_State* L, int idx, std::string_view what) {
    return std::string(what) + " expected, got " + TypeNameAt(L, idx);
}

void PushArgError(lua_State* L, const BoundFn& fn, int stackIndex, const Fault& fault) {
    std::string message;
    if (fault.destroyed && fn.isMethod && stackIndex == 1)
        message = fault.text;
    else
        message = "bad argument #" + std::to_string(stackIndex) + " to '" + fn.name + "' (" + fault.text + ")";
    lua_pushlstring(L, message.data(), message.size());
}

void PushExceptionError(lua_State* L, const BoundFn& fn, const char* what) {
    std::string message = "C++ exception in '" + fn.name + "': " + what;
    lua_pushlstring(L, message.data(), message.size());
}

void* NewBoundUserdata(lua_State* L, size_t size) {
    void* mem = lua_newuserdata(L, size);
    PushRegistryValue(L, &boundMetatableKey);
    lua_setmetatable(L, -2);
    return mem;
}

void InstallClassSupport(lua_State* L) {
    lua_pushlightuserdata(L, &boundMetatableKey);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, BoundGc);
    lua_setfield(L, -2, "__gc");
    lua_rawset(L, LUA_REGISTRYINDEX);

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

bool PushNamespace(lua_State* L, std::string_view path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::string_view rest = path;
    while (!rest.empty()) {
        size_t dot = rest.find('.');
        std::string_view segment = rest.substr(0, dot);
        lua_pushlstring(L, segment.data(), segment.size());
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

bool DefineClass(lua_State* L, const ClassInfo* info, std::string_view ns, std::string_view name) {
    const int top = lua_gettop(L);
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
    lua_setfield(L, mt, "__newindex");
    lua_setfield(L, mt, "__index");
    SetBoxMetamethods(L, mt);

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

    lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
    lua_pushvalue(L, mt);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    return true;
}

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
    lua_rawget(L, table);
    const int existing = lua_gettop(L);
    int count = 0;
    if (IsBoundClosure(L, existing)) {
        while (lua_getupvalue(L, existing, count + 1)) ++count;
    }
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

void AddMember(lua_State* L, const ClassInfo* info, Member kind, std::string_view name) {
    PushRegistryValue(L, info);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        Log::Error("Lua: class is not defined in this state: " + info->fullName);
        return;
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

Enum::Enum(lua_State* L, std::string_view ns, std::string_view name) : L_(L), ref_(LUA_NOREF) {
    if (!L_) return;
    std::string path = ns.empty() ? std::string(name) : std::string(ns) + "." + std::string(name);
    if (lua_detail::PushNamespace(L_, path)) ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
}

Enum::Enum(LuaState& state, std::string_view ns, std::string_view name) : Enum(state.L(), ns, name) {}

Enum::~Enum() {
    if (L_ && ref_ != LUA_NOREF) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
}

Enum& Enum::set(std::string_view name, double v) {
    if (!L_ || ref_ == LUA_NOREF) return *this;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L_, name.data(), name.size());
    lua_pushnumber(L_, v);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
    return *this;
}

Namespace::Namespace(lua_State* L, std::string_view path) : L_(L), ref_(LUA_NOREF) {
    if (L_ && lua_detail::PushNamespace(L_, path)) ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
}

Namespace::Namespace(LuaState& state, std::string_view path) : Namespace(state.L(), path) {}

Namespace::~Namespace() {
    if (L_ && ref_ != LUA_NOREF) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
}

bool Namespace::push() {
    if (!L_ || ref_ == LUA_NOREF) return false;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
    return true;
}

}  // namespace quendra
