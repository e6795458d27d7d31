// Boxed values: reading them from the stack and pushing them back.
#include <lua.hpp>

#include <cmath>
#include <cstdio>

#include "engine/lua/lua_value.h"

namespace quendra {

// Converts between Lua stack slots and the variant inside LuaValue, and reads that variant back as
// C++ types. FromStack chooses the alternative from the slot's Lua type and Push chooses the push
// call from GetKind(), so a result of one call can become an argument of another. Booleans,
// numbers and strings are copied out of Lua, while tables and functions stay there and are held
// through registry references. The accessors leave the stored value unchanged and answer a kind
// they cannot serve with a fallback, an empty result or a null reference.
LuaValue LuaValue::FromStack(lua_State* L, int idx) {
    LuaValue v;
    switch (lua_type(L, idx)) {
        // An index past the top of the stack reads like nil: v keeps its default monostate, which
        // is Kind::Nil.
        case LUA_TNONE:
        case LUA_TNIL:
            break;
        case LUA_TBOOLEAN:
            v.v_ = lua_toboolean(L, idx) != 0;
            break;
        case LUA_TNUMBER:
            v.v_ = static_cast<double>(lua_tonumber(L, idx));
            break;
        case LUA_TSTRING: {
            size_t len = 0;
            // The type is already known to be a string, so lua_tolstring does not convert a number
            // in place; the length keeps embedded zero bytes.
            const char* s = lua_tolstring(L, idx, &len);
            v.v_ = std::string(s, len);
            break;
        }
        case LUA_TTABLE:
            v.v_ = LuaTable::FromStack(L, idx);
            break;
        case LUA_TFUNCTION:
            v.v_ = LuaFunction::FromStack(L, idx);
            break;
        case LUA_TUSERDATA:
            if (lua_detail::Box* box = lua_detail::ToBox(L, idx)) {
                if (box->kind == lua_detail::BoxKind::Object) {
                    v.v_ = ObjectValue{Ref<Object>(lua_detail::BoxedObject(box)), box->info};
                } else {
                    LuaRef keep;
                    // Only a box of kind Owned gets a registry reference, which stops Lua from
                    // collecting the userdata while ptr is in use. For other kinds keep stays null
                    // and the instance's lifetime is up to its C++ owner.
                    if (box->kind == lua_detail::BoxKind::Owned) keep = LuaRef::FromStack(L, idx);
                    v.v_ = PointerValue{box->ptr, box->info, std::move(keep)};
                }
                break;
            }
            // Userdata that ToBox does not recognise is held as a plain reference, like threads
            // and light userdata.
            [[fallthrough]];
        default:
            v.v_ = LuaRef::FromStack(L, idx);
            break;
    }
    return v;
}

void LuaValue::Push(lua_State* L) const {
    // GetKind() casts the variant's index, so Kind must list its members in the same order as the
    // variant's alternatives.
    switch (GetKind()) {
        case Kind::Nil:
            lua_pushnil(L);
            break;
        case Kind::Boolean:
            lua_pushboolean(L, std::get<bool>(v_));
            break;
        case Kind::Number:
            lua_pushnumber(L, std::get<double>(v_));
            break;
        case Kind::Integer:
            // Lua numbers are doubles here, so integers beyond 2^53 can round: 9007199254740993
            // arrives as 9007199254740992. Read back, the value is Kind::Number.
            lua_pushnumber(L, static_cast<lua_Number>(std::get<int64_t>(v_)));
            break;
        case Kind::String: {
            const auto& s = std::get<std::string>(v_);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case Kind::Table:
            std::get<LuaTable>(v_).Push(L);
            break;
        case Kind::Function:
            std::get<LuaFunction>(v_).Push(L);
            break;
        case Kind::Object: {
            const auto& o = std::get<ObjectValue>(v_);
            lua_detail::PushObject(L, o.object.Get(), o.info);
            break;
        }
        case Kind::Pointer: {
            const auto& p = std::get<PointerValue>(v_);
            // Pushing the kept reference gives the script its original userdata back, with
            // ownership still on the Lua side, instead of a second, borrowed box for the same
            // pointer.
            if (!p.keep.IsNull())
                p.keep.Push(L);
            else
                lua_detail::PushBorrowed(L, p.ptr, p.info, p.info->fullName.c_str());
            break;
        }
        case Kind::Other:
            std::get<LuaRef>(v_).Push(L);
            break;
    }
}

bool LuaValue::ToBoolean() const {
    switch (GetKind()) {
        case Kind::Nil: return false;
        case Kind::Boolean: return std::get<bool>(v_);
        // Zero and the empty string are true here, unlike in C++.
        default: return true;
    }
}

// Strings are not parsed: "10" gives the fallback, although Lua arithmetic would accept it.
double LuaValue::ToNumber(double fallback) const {
    if (GetKind() == Kind::Number) return std::get<double>(v_);
    if (GetKind() == Kind::Integer) return static_cast<double>(std::get<int64_t>(v_));
    return fallback;
}

int64_t LuaValue::ToInteger(int64_t fallback) const {
    // Returned without a detour through double, so all 64 bits survive.
    if (GetKind() == Kind::Integer) return std::get<int64_t>(v_);
    if (GetKind() == Kind::Number) {
        double d = std::trunc(std::get<double>(v_));
        // Outside int64 (or NaN) the cast would be undefined.
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    }
    return fallback;
}

// The pointer aims into this value and is valid only while the value lives and keeps its string.
const std::string* LuaValue::AsString() const { return std::get_if<std::string>(&v_); }

std::string LuaValue::ToString() const {
    switch (GetKind()) {
        case Kind::String: return std::get<std::string>(v_);
        case Kind::Integer: return std::to_string(std::get<int64_t>(v_));
        case Kind::Number: {
            char buf[32];
            // The longest output, such as a sign, 14 digits, a point and "e-308", takes 21
            // characters and fits the buffer. 3.0 prints as "3".
            std::snprintf(buf, sizeof buf, "%.14g", std::get<double>(v_));  // Lua's own number format
            return buf;
        }
        default: return {};
    }
}

LuaTable LuaValue::AsTable() const {
    const auto* t = std::get_if<LuaTable>(&v_);
    return t ? *t : LuaTable();
}

LuaFunction LuaValue::AsFunction() const {
    const auto* f = std::get_if<LuaFunction>(&v_);
    return f ? *f : LuaFunction();
}

LuaRef LuaValue::AsRef() const {
    // The copy loses its table or function type but shares the same reference cell, so disposing
    // it also empties this value's reference.
    if (const auto* t = std::get_if<LuaTable>(&v_)) return *t;
    if (const auto* f = std::get_if<LuaFunction>(&v_)) return *f;
    if (const auto* r = std::get_if<LuaRef>(&v_)) return *r;
    return {};
}

Ref<Object> LuaValue::AsObject() const {
    const auto* o = std::get_if<ObjectValue>(&v_);
    return o ? o->object : Ref<Object>();
}

std::string LuaValue::TypeName() const {
    switch (GetKind()) {
        case Kind::Nil: return "nil";
        case Kind::Boolean: return "boolean";
        case Kind::Number:
        case Kind::Integer: return "number";
        case Kind::String: return "string";
        case Kind::Table: return "table";
        case Kind::Function: return "function";
        case Kind::Object: return std::get<ObjectValue>(v_).info->fullName;
        case Kind::Pointer: return std::get<PointerValue>(v_).info->fullName;
        case Kind::Other: {
            lua_State* L = std::get<LuaRef>(v_).State();
            if (!L) return "nil";
            // The Lua type is not stored with the reference, so the value is pushed, inspected and
            // popped, leaving the stack as it was. A coroutine gives "thread".
            std::get<LuaRef>(v_).Push(L);
            std::string name = lua_typename(L, lua_type(L, -1));
            lua_pop(L, 1);
            return name;
        }
    }
    return "nil";
}

}  // namespace quendra
