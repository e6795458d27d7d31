// Registry references: functions and their calls, tables with raw field access.
#include <lua.hpp>

#include "engine/core/log.h"
#include "engine/lua/lua_value.h"

namespace quendra {
namespace lua_detail {

// Holds Lua values for C++ in registry slots and works on them by pushing them back onto the
// stack. FromStack stores a value through MakeCell, which ties the slot to the state's handle;
// IsNull then tells whether both are still usable, and the other methods rely on it. Releasing a
// cell leaves LUA_NOREF behind, so a second release does nothing. Calls run protected with the
// traceback handler, while table access is raw and restores the stack height before returning.
void RefCell::Release() {
    if (state && ref != LUA_NOREF) state->Unref(ref);
    ref = LUA_NOREF;
}

}  // namespace lua_detail

namespace {

// Copies the value to the top first, because Ref pops what it stores and the caller's slot must
// stay. A state that has no handle or is closed gives no cell, which makes the reference null.
std::shared_ptr<lua_detail::RefCell> MakeCell(lua_State* L, int idx) {
    lua_detail::StateHandle* h = lua_detail::HandleOf(L);
    if (!h || !h->alive) return nullptr;
    lua_pushvalue(L, idx);
    // Refs are taken on the main thread's registry, shared by every coroutine of the state.
    auto cell = std::make_shared<lua_detail::RefCell>();
    cell->state = h->shared_from_this();
    cell->ref = h->Ref(L);
    return cell;
}

std::string ErrorText(lua_State* L, int idx) {
    size_t len = 0;
    const char* s = lua_tolstring(L, idx, &len);
    return s ? std::string(s, len) : std::string("(error object is not a string)");
}

}  // namespace

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    LuaRef r;
    // Nil takes no registry slot; the result is simply a null reference.
    if (!lua_isnoneornil(L, idx)) r.cell_ = MakeCell(L, idx);
    return r;
}

// The alive test turns every reference into a state null once that state closes, without visiting
// the references.
bool LuaRef::IsNull() const { return !cell_ || cell_->ref == LUA_NOREF || !cell_->state->alive; }

void LuaRef::Dispose() {
    if (cell_) cell_->Release();
    cell_.reset();
}

lua_State* LuaRef::State() const { return IsNull() ? nullptr : cell_->state->L; }

// Leaves exactly one value on the stack on each path, nil on failure, so callers can count on
// fixed stack positions. A slot number means nothing in another state's registry, hence the handle
// comparison.
void LuaRef::Push(lua_State* L) const {
    if (IsNull() || lua_detail::HandleOf(L) != cell_->state.get()) {
        if (!IsNull()) Log::Error("Lua: a reference was pushed into another state");
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
}

LuaFunction LuaFunction::FromStack(lua_State* L, int idx) {
    LuaFunction f;
    bool callable = lua_isfunction(L, idx);
    // luaL_getmetafield pushes only when the field exists, so the pop belongs inside this branch.
    // The object itself is stored, not its __call handler.
    if (!callable && luaL_getmetafield(L, idx, "__call")) {
        callable = true;
        lua_pop(L, 1);
    }
    if (callable) f.cell_ = MakeCell(L, idx);
    return f;
}

LuaResult LuaFunction::Call(std::span<const LuaValue> args) const {
    if (IsNull()) {
        const char* message = "Lua: call of a released or dead function reference";
        Log::Error(message);
        return LuaResult::Failure(message);
    }
    // Declared before entry so it is destroyed after it: the scope's destructor still uses the
    // handle when the script has dropped this very reference.
    auto handle = cell_->state;
    if (!handle->OnMainThread()) {
        const char* message = "Lua: call from a thread other than the main thread";
        Log::Error(message);
        return LuaResult::Failure(message);
    }
    lua_detail::EntryScope entry(*handle);
    lua_State* L = handle->L;
    const int base = lua_gettop(L);
    // The two extra slots are for the traceback handler and the function.
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 2)) {
        const char* message = "Lua: too many arguments for a call";
        Log::Error(message);
        return LuaResult::Failure(message);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, handle->tracebackRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
    for (const LuaValue& a : args) a.Push(L);
    if (lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, base + 1) != 0) {
        // The text is copied before lua_settop removes the message it comes from.
        std::string message = ErrorText(L, -1);
        lua_settop(L, base);
        Log::Error(message);
        return LuaResult::Failure(std::move(message));
    }
    LuaResult result;
    const int top = lua_gettop(L);
    // The handler stays at base + 1 and results follow it. With base 3 and two results, top is 6
    // and the values are at 5 and 6.
    if (top > base + 1) {
        result.values.reserve(top - base - 1);
        for (int i = base + 2; i <= top; ++i) result.values.push_back(LuaValue::FromStack(L, i));
    }
    lua_settop(L, base);
    return result;
}

LuaTable LuaTable::FromStack(lua_State* L, int idx) {
    LuaTable t;
    if (lua_istable(L, idx)) t.cell_ = MakeCell(L, idx);
    return t;
}

// Raw access runs no metamethod, so fields inherited through __index are not seen here, unlike in
// the dotted look-ups of the state.
LuaValue LuaTable::Get(std::string_view key) const {
    lua_State* L = State();
    if (!L) return {};
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    LuaValue v = LuaValue::FromStack(L, -1);
    lua_pop(L, 2);
    return v;
}

LuaValue LuaTable::Get(int64_t index) const {
    lua_State* L = State();
    if (!L) return {};
    Push(L);
    // lua_rawgeti takes an int; a number key also serves indices beyond that range.
    lua_pushnumber(L, static_cast<lua_Number>(index));
    lua_rawget(L, -2);
    LuaValue v = LuaValue::FromStack(L, -1);
    lua_pop(L, 2);
    return v;
}

void LuaTable::Set(std::string_view key, const LuaValue& value) const {
    lua_State* L = State();
    if (!L) return;
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    value.Push(L);
    // The table lies below key and value, at -3. lua_rawset pops those two, leaving the table for
    // the final pop; a nil value removes the key.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void LuaTable::Set(int64_t index, const LuaValue& value) const {
    lua_State* L = State();
    if (!L) return;
    Push(L);
    lua_pushnumber(L, static_cast<lua_Number>(index));
    value.Push(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

size_t LuaTable::Length() const {
    lua_State* L = State();
    if (!L) return 0;
    Push(L);
    // For an array with holes Lua may report any border, so the length is dependable only without
    // nils in between.
    size_t n = lua_objlen(L, -1);
    lua_pop(L, 1);
    return n;
}

std::vector<LuaValue> LuaTable::ToArray() const {
    std::vector<LuaValue> out;
    lua_State* L = State();
    if (!L) return out;
    Push(L);
    size_t n = lua_objlen(L, -1);
    out.reserve(n);
    // Lua arrays start at 1, so element 1 ends up in out[0].
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, static_cast<int>(i));
        out.push_back(LuaValue::FromStack(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

}  // namespace quendra
