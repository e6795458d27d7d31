// Bound-function closures: dispatch over overloads, and the errors they raise.
#include "engine/lua/lua_bind.h"

#include <cstring>

#include "engine/lua/lua_support.h"

namespace quendra::lua_detail {
namespace {

// Runs bound C++ callables when Lua calls them and turns their failures into Lua errors. A thunk
// takes BoundFn objects from its closure's upvalues and calls Invoke; -1 means a message lies on
// the stack, and only the thunk raises it. lua_error may leave by longjmp, so the helpers that
// build std::string messages have returned by then. InstallBoundSupport must run before
// NewBoundUserdata, or the userdata gets no __gc.
char boundMetatableKey;

int BoundGc(lua_State* L) {
    static_cast<BoundFn*>(lua_touserdata(L, 1))->~BoundFn();
    return 0;
}

// Like luaL_where(L, 1), but past our own metamethods, so the message names the script line.
void PushWhere(lua_State* L) {
    lua_Debug ar;
    // Level 0 is the running C function, so the search starts at its caller. A C caller has no
    // current line and ends it with an empty prefix.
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

// Tries all overloads for an exact fit before any lenient one, so a later exact overload beats an
// earlier lenient one. Past the last upvalue lua_touserdata gives null, which ends the inner loop.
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

}  // namespace

// Invoke checks argument types but not their count, so surplus arguments are ignored here; only
// overloads go through Accepts.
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

std::string Expected(lua_State* L, int idx, std::string_view what) {
    return std::string(what) + " expected, got " + TypeNameAt(L, idx);
}

// stackIndex counts self: in obj:Move("x") the string is argument #2.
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

// The caller must construct a BoundFn in the block at once, because __gc runs its destructor on
// whatever is there.
void* NewBoundUserdata(lua_State* L, size_t size) {
    void* mem = lua_newuserdata(L, size);
    lua_pushlightuserdata(L, &boundMetatableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    return mem;
}

void InstallBoundSupport(lua_State* L) {
    lua_pushlightuserdata(L, &boundMetatableKey);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, BoundGc);
    lua_setfield(L, -2, "__gc");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace quendra::lua_detail
