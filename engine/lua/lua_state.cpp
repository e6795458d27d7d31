// Lua state: creation, protected runs with tracebacks, dotted look-ups.
#include "engine/lua/lua_state.h"

#include <lua.hpp>

#include "engine/core/log.h"
#include "engine/lua/boot_script.h"
#include "engine/lua/lua_file_reader.h"
#include "engine/lua/lua_support.h"

namespace quendra {
namespace {

// Only the address matters: it is a registry key that cannot collide with string keys or with the
// integers luaL_ref hands out.
char lookupKey;

// Walks a dotted path from the globals; leaves the value (or nil) as the single result.
int LookupPath(lua_State* L) {
    size_t len = 0;
    const char* path = lua_tolstring(L, 1, &len);
    std::string_view rest(path, len);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    while (true) {
        size_t dot = rest.find('.');
        std::string_view segment = rest.substr(0, dot);
        int t = lua_type(L, -1);
        // An empty segment ("", "a..b", or the end of "a.") or a parent that is neither table nor
        // userdata ends the walk with nil instead of an error. For "Logic.Game.Start" the parents
        // checked are the globals, Logic and Game.
        if (segment.empty() || (t != LUA_TTABLE && t != LUA_TUSERDATA)) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, segment.data(), segment.size());
        // This may run a script's __index or raise an error, so LookupPath must be called
        // protected, as Lookup does.
        lua_gettable(L, -2);  // modules may inherit fields through __index
        lua_remove(L, -2);
        if (dot == std::string_view::npos) return 1;
        rest.remove_prefix(dot + 1);
    }
}

struct InitArgs {
    lua_detail::StateHandle* handle;
};

// Runs under lua_cpcall, so an error raised in here, such as running out of memory, reaches the
// constructor as a status instead of a panic.
int InitState(lua_State* L) {
    auto* args = static_cast<InitArgs*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    lua_detail::BindHandle(L, args->handle);
    lua_pushcfunction(L, lua_detail::Traceback);
    // Taken with luaL_ref rather than StateHandle::Ref, so liveRefs does not count it; it lasts
    // until the state closes.
    args->handle->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &lookupKey);
    lua_pushcfunction(L, LookupPath);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_detail::InstallBoxSupport(L);
    lua_detail::InstallClassSupport(L);
    lua_detail::InstallReaderLoader(L);
    return 0;
}

// Copies the text without popping it. Callers must copy before resetting the stack, because Lua
// may collect the string afterwards.
std::string TopText(lua_State* L) {
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    return s ? std::string(s, len) : std::string("(error object is not a string)");
}

// A value of the wrong type comes back nil, just like a missing one; a wantType other than
// function or table accepts anything.
LuaValue Lookup(lua_detail::StateHandle& handle, std::string_view path, int wantType, bool logMissing) {
    lua_State* L = handle.alive ? handle.L : nullptr;
    if (!L) return {};
    // A metamethod run by the look-up may drop the last other owner of the handle. Declared before
    // the EntryScope, this outlives it, so a postponed close in its destructor still has a valid
    // handle.
    auto keep = handle.shared_from_this();
    lua_detail::EntryScope entry(handle);
    const int base = lua_gettop(L);
    lua_pushlightuserdata(L, &lookupKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlstring(L, path.data(), path.size());
    LuaValue found;
    bool ok = true;
    if (lua_pcall(L, 1, 1, 0) != 0) {
        Log::Error("Lua: looking up " + std::string(path) + " failed: " + TopText(L));
        ok = false;
    } else if (wantType == LUA_TFUNCTION) {
        if (LuaFunction f = LuaFunction::FromStack(L, -1)) found = std::move(f);
    } else if (wantType == LUA_TTABLE) {
        if (LuaTable t = LuaTable::FromStack(L, -1)) found = std::move(t);
    } else {
        found = LuaValue::FromStack(L, -1);
    }
    lua_settop(L, base);
    // A failed pcall has already been logged, so ok prevents a second message for the same
    // look-up.
    if (ok && found.IsNil() && logMissing)
        Log::Error(std::string(wantType == LUA_TTABLE ? "Lua table not found: " : "Lua function not found: ") +
                   std::string(path));
    return found;
}

}  // namespace

namespace lua_detail {

LuaFunction FindFunction(StateHandle& handle, std::string_view path, bool logMissing) {
    return Lookup(handle, path, LUA_TFUNCTION, logMissing).AsFunction();
}

int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (!message) {
        // The string returned by __tostring stays on the stack, which keeps message valid until
        // the traceback is built. Any other result falls back to the type name, e.g. "(error
        // object is a table value)".
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            message = lua_tostring(L, -1);
        else
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 leaves this handler itself out of the traceback.
    luaL_traceback(L, L, message, 1);
    return 1;
}

}  // namespace lua_detail

LuaState::LuaState() : handle_(std::make_shared<lua_detail::StateHandle>()) {
    lua_State* L = luaL_newstate();
    if (!L) {
        Log::Error("Lua: cannot create a state");
        disposed_ = true;
        return;
    }
    handle_->L = L;
    handle_->alive = true;
    InitArgs args{handle_.get()};
    if (lua_cpcall(L, InitState, &args) != 0) {
        Log::Error("Lua: cannot open a state: " + TopText(L));
        // The message is read first, since no call is under way and Dispose therefore closes the
        // state at once.
        Dispose();
    }
}

LuaState::~LuaState() { Dispose(); }

void LuaState::Dispose() {
    if (disposed_) return;
    // Set before the close is requested: inside a script the close is postponed, yet L() must
    // already return nullptr.
    disposed_ = true;
    handle_->RequestClose();
}

lua_State* LuaState::L() const { return IsDisposed() ? nullptr : handle_->L; }

int LuaState::GetTop() const { return L() ? lua_gettop(L()) : 0; }

void LuaState::SetTop(int top) {
    if (L()) lua_settop(L(), top);
}

void LuaState::Collect() {
    if (L()) lua_gc(L(), LUA_GCCOLLECT, 0);
}

void LuaState::ReleasePendingRefs() {
    if (L()) handle_->ReleasePending();
}

size_t LuaState::LiveRefCount() const { return L() ? handle_->liveRefs : 0; }

LuaResult LuaState::Run(std::string_view bytes, const std::string& chunkName) {
    lua_State* L = this->L();
    if (!L) {
        const char* message = "Lua: the state is disposed";
        Log::Error(message);
        return LuaResult::Failure(message);
    }
    // The script may destroy this LuaState (its host closing): keep only locals from here on.
    auto handle = handle_;
    lua_detail::EntryScope entry(*handle);
    const int base = lua_gettop(L);
    // The handler sits at base + 1 and the chunk at base + 2. The call replaces the chunk with its
    // results, so with base 0 and two results they are at 2 and 3.
    lua_rawgeti(L, LUA_REGISTRYINDEX, handle->tracebackRef);
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName.c_str()) != 0 ||
        lua_pcall(L, 0, LUA_MULTRET, base + 1) != 0) {
        std::string message = TopText(L);
        lua_settop(L, base);
        Log::Error(message);
        return LuaResult::Failure(std::move(message));
    }
    LuaResult result;
    const int top = lua_gettop(L);
    for (int i = base + 2; i <= top; ++i) result.values.push_back(LuaValue::FromStack(L, i));
    lua_settop(L, base);
    return result;
}

LuaResult LuaState::DoString(std::string_view code) { return Run(code, std::string(code)); }

LuaResult LuaState::DoString(std::string_view code, std::string_view scriptName) {
    return DoBuffer(code, scriptName);
}

LuaResult LuaState::DoBuffer(std::string_view bytes, std::string_view scriptName) {
    // The "@" marks the name as a file name, so errors read "Main.lua:12:" rather than [string
    // "Main.lua"]:12:.
    return Run(bytes, "@" + std::string(scriptName));
}

LuaResult LuaState::DoFile(std::string_view name) {
    LuaFileReader* reader = LuaFileReader::Instance();
    std::optional<std::string> bytes = reader ? reader->ReadFile(name) : std::nullopt;
    if (!bytes) {
        std::string message = "Lua: cannot open " + std::string(name);
        Log::Error(message);
        return LuaResult::Failure(std::move(message));
    }
    return DoBuffer(*bytes, name);
}

LuaResult LuaState::Start() {
    // The built-in copy is chosen here only when no reader exists; a reader that does not find the
    // script makes Start fail.
    if (!LuaFileReader::Instance()) return DoBuffer(BootScriptSource(), kBootScriptName);
    return DoFile(kBootScriptName);
}

LuaFunction LuaState::GetFunction(std::string_view path, bool logMissing) const {
    // While a close waits for a running script the handle is still alive, so Lookup's own check
    // would let this through.
    if (IsDisposed()) return {};
    return Lookup(*handle_, path, LUA_TFUNCTION, logMissing).AsFunction();
}

LuaTable LuaState::GetTable(std::string_view path, bool logMissing) const {
    if (IsDisposed()) return {};
    return Lookup(*handle_, path, LUA_TTABLE, logMissing).AsTable();
}

LuaValue LuaState::GetGlobal(std::string_view path) const {
    if (IsDisposed()) return {};
    return Lookup(*handle_, path, LUA_TNONE, false);
}

void LuaState::SetGlobal(std::string_view name, const LuaValue& value) {
    lua_State* L = this->L();
    if (!L) return;
    lua_pushlstring(L, name.data(), name.size());
    value.Push(L);
    // The name is one raw key: dots are not split, and a __newindex on the globals table is not
    // consulted. Setting nil removes the global.
    lua_rawset(L, LUA_GLOBALSINDEX);
}

}  // namespace quendra
