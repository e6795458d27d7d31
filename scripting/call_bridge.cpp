// Call bridge. A call resolves module.func afresh with raw reads: for up to kMaxArity arguments in
// a small Lua function made once per name and argument count (raw reads in bytecode cost less than
// the C calls doing them), which tail-calls what it found, so the script sees the same frames and
// tracebacks as a direct call; otherwise with raw reads of interned keys from C. A resolver reads
// the globals it was made with, and all are made again when the main thread's globals change
// (setfenv). Anything a raw read cannot answer exactly (a miss, a metatable, a callable table, a
// dotted name) takes the dotted look-up, so every call sees the scripts' current tables.
#include "scripting/call_bridge.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/lua/lua_handle.h"
#include "engine/lua/lua_state.h"
#include "framework/facade.h"
#include "framework/shell_context.h"
#include "scripting/lua_manager.h"
#include "scripting/memory_hooks.h"

namespace quendra::Util {
namespace {

using lua_detail::StateHandle;

// Calls with more arguments resolve from C.
constexpr int kMaxArity = 8;

struct Keys {
    int module = LUA_NOREF, func = LUA_NOREF;
    bool plain = false;  // neither name has a dot: raw reads can resolve it
    // Per argument count: the resolving function, LUA_NOREF until made, LUA_REFNIL when it cannot be.
    int resolver[kMaxArity + 1] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF,
                                   LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
};

// What a resolving function returns, alone, when its raw reads found no function.
char missMarker;
// Registry key of the state's table of resolver makers, set when the state is made.
char makersKey;

// Lengths and a few bytes of each name: cheap, and spread enough for the few hundred names a
// game calls (a collision costs one more probe, never a wrong answer).
inline uint32_t HashNames(std::string_view module, std::string_view func) {
    auto mix = [](std::string_view n) -> uint32_t {
        if (n.empty()) return 0;
        return static_cast<uint32_t>(n.size()) * 2654435761u ^ static_cast<unsigned char>(n[0]) * 40503u ^
               static_cast<unsigned char>(n[n.size() / 2]) * 9973u ^ static_cast<unsigned char>(n.back()) * 131u;
    };
    return mix(module) * 31u + mix(func);
}

// Open addressing over a fixed power-of-two table, emptied when half full.
struct KeyTable {
    static constexpr size_t kSlots = 1024;
    struct Slot {
        std::string module, func;
        Keys keys;
        bool used = false;
    };
    std::vector<Slot> slots;
    size_t used = 0;
    Slot* last = nullptr;  // the names of the previous call, tried first
};

// What the bridge remembers between calls: the manager found under "LuaScriptMgr" for one
// version of the registry, and the interned names for one state.
struct BridgeState {
    uint64_t managersVersion = 0;
    Ref<Component> manager;
    LuaManager* managerCast = nullptr;  // what `manager` is as a LuaManager, while it lives
    std::shared_ptr<StateHandle> handle;
    int makers = LUA_NOREF;  // the handle's state's makers, referenced for the bridge
    const void* globals = nullptr;  // the globals every resolver made so far reads
    KeyTable keys;
    void Reset();
};

int& CallDepth() {
    static int depth = 0;
    return depth;
}
// A handle the bridge let go of while a call into it was still under way stays until that call returns.
std::vector<std::shared_ptr<StateHandle>>& Retired() {
    static auto* retired = new std::vector<std::shared_ptr<StateHandle>>();
    return *retired;
}
void Retire(std::shared_ptr<StateHandle> h) {
    if (h && CallDepth() > 0) Retired().push_back(std::move(h));
}

void DropKeys(BridgeState& s) {
    const bool live = s.handle && s.handle->alive && s.handle->L && s.handle->OnMainThread();
    for (auto& slot : s.keys.slots)
        if (slot.used && live) {
            luaL_unref(s.handle->L, LUA_REGISTRYINDEX, slot.keys.module);
            luaL_unref(s.handle->L, LUA_REGISTRYINDEX, slot.keys.func);
            for (int r : slot.keys.resolver) luaL_unref(s.handle->L, LUA_REGISTRYINDEX, r);
        }
    s.keys.slots.clear();
    s.keys.used = 0;
    s.keys.last = nullptr;
}

// The scripts gave the main thread other globals (setfenv): resolvers made for the old ones go.
[[gnu::noinline]] void RenewGlobals(BridgeState& s, lua_State* L, const void* globals) {
    for (auto& slot : s.keys.slots)
        for (int& r : slot.keys.resolver) {
            luaL_unref(L, LUA_REGISTRYINDEX, r);
            r = LUA_NOREF;
        }
    s.globals = globals;
}

// Before the bridge lets go of its state: the keys, and the makers it referenced.
void DropState(BridgeState& s) {
    DropKeys(s);
    if (s.handle && s.handle->alive && s.handle->L && s.handle->OnMainThread())
        luaL_unref(s.handle->L, LUA_REGISTRYINDEX, s.makers);
    s.makers = LUA_NOREF;
    s.globals = nullptr;
}

void BridgeState::Reset() {
    DropState(*this);
    Retire(std::move(handle));
    handle = nullptr;
    manager = nullptr;
    managersVersion = 0;
}

BridgeState& S() {
    static BridgeState& s = ShellContext::State<BridgeState>();
    return s;
}

LuaManager* Manager(BridgeState& s) {
    const uint64_t version = Facade::ManagersVersion();
    if (version != s.managersVersion) {
        Component* c = AppFacade::Instance().GetManagerComponent("LuaScriptMgr");
        s.manager = Ref<Component>(c);
        s.managerCast = dynamic_cast<LuaManager*>(c);
        s.managersVersion = version;
    }
    // The entry is unchanged while the version is, so only its object's life is left to check.
    return s.manager.Get() ? s.managerCast : nullptr;
}

// Names are short: a byte loop beats a call to memcmp.
inline bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool Plain(std::string_view name) { return !name.empty() && name.find('.') == std::string_view::npos; }

Keys& Intern(BridgeState& s, lua_State* L, std::string_view module, std::string_view func);

// Most calls repeat the names of the one before.
inline Keys& Lookup(BridgeState& s, lua_State* L, std::string_view module, std::string_view func) {
    KeyTable::Slot* last = s.keys.last;
    if (last && Same(last->module, module) && Same(last->func, func)) return last->keys;
    return Intern(s, L, module, func);
}

[[gnu::noinline]] Keys& Intern(BridgeState& s, lua_State* L, std::string_view module, std::string_view func) {
    KeyTable& t = s.keys;
    if (t.slots.empty()) t.slots.resize(KeyTable::kSlots);
    size_t i = HashNames(module, func) & (KeyTable::kSlots - 1);
    for (;; i = (i + 1) & (KeyTable::kSlots - 1)) {
        KeyTable::Slot& slot = t.slots[i];
        if (!slot.used) break;
        if (Same(slot.module, module) && Same(slot.func, func)) {
            t.last = &slot;
            return slot.keys;
        }
    }
    if (t.used >= KeyTable::kSlots / 2) {
        DropKeys(s);
        return Intern(s, L, module, func);
    }
    KeyTable::Slot& slot = t.slots[i];
    slot.used = true;
    ++t.used;
    slot.module = module;
    slot.func = func;
    slot.keys.plain = Plain(module) && Plain(func);
    if (slot.keys.plain) {
        lua_pushlstring(L, module.data(), module.size());
        slot.keys.module = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushlstring(L, func.data(), func.size());
        slot.keys.func = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    t.last = &slot;
    return slot.keys;
}

// Leaves the module table and module.func on the stack when raw reads find a function there;
// otherwise leaves nothing.
inline bool PushFast(lua_State* L, const Keys& k) {
    if (!k.plain) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, k.module);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, k.func);
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    return true;
}

struct Popper {
    ~Popper() {
        if (--CallDepth() == 0) Retired().clear();
    }
};

}  // namespace

namespace bridge_detail {

void PushArg(lua_State* L, double v) { lua_pushnumber(L, v); }
void PushArg(lua_State* L, bool v) { lua_pushboolean(L, v); }
void PushArg(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
void PushArg(lua_State* L, const LuaValue& v) { v.Push(L); }

void PrepareState(lua_State* L) {
    if (!L) return;
    // One maker per argument count; each makes, for a module and function name, the function that
    // resolves them with raw reads and tail-calls the result. Built from the library's own rawget
    // and type, before any script could replace them.
    std::string source = "local rawget, type, miss = ...\nlocal makers = {}\n";
    for (int n = 0; n <= kMaxArity; ++n) {
        std::string list;
        for (int i = 1; i <= n; ++i) list += (i > 1 ? ", a" : "a") + std::to_string(i);
        source += "makers[" + std::to_string(n) + "] = function(m, f, G) return function(" + list +
                  ") local t = rawget(G, m) if type(t) == 'table' then local fn = rawget(t, f) "
                  "if type(fn) == 'function' then return fn(" + list + ") end end return miss end end\n";
    }
    source += "return makers\n";
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, source.data(), source.size(), "=call bridge") == 0) {
        lua_getfield(L, LUA_GLOBALSINDEX, "rawget");
        lua_getfield(L, LUA_GLOBALSINDEX, "type");
        lua_pushlightuserdata(L, &missMarker);
        if (lua_iscfunction(L, -3) && lua_iscfunction(L, -2) && lua_pcall(L, 3, 1, 0) == 0 && lua_istable(L, -1)) {
            lua_pushlightuserdata(L, &makersKey);
            lua_insert(L, -2);
            lua_rawset(L, LUA_REGISTRYINDEX);
        }
    }
    lua_settop(L, top);  // without the makers, calls resolve from C
}

namespace {
// Numbers, the usual answer, without FromStack's general path (which reads them the same way).
inline LuaValue Read(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNUMBER) return LuaValue(static_cast<double>(lua_tonumber(L, idx)));
    return LuaValue::FromStack(L, idx);
}
}  // namespace

void IntoResults(lua_State* L, int first, int count, void* out) {
    auto& values = *static_cast<CallResults*>(out);
    values.reserve(count);
    for (int i = 0; i < count; ++i) values.push_back(Read(L, first + i));
}

void IntoBuffer(lua_State* L, int first, int count, void* out) {
    auto& buf = *static_cast<std::span<LuaValue>*>(out);
    const int n = std::min<int>(count, static_cast<int>(buf.size()));
    for (int i = 0; i < n; ++i) buf[i] = Read(L, first + i);
}

namespace {

// The rare paths, out of line so the common one keeps a small frame.
[[gnu::noinline]] int OffMainThread(LuaState* state, std::string_view module, std::string_view func) {
    LuaFunction found = state->GetFunction(std::string(module) + "." + std::string(func), true);
    if (found.IsNull()) return kMissing;
    (void)found.Call();  // refused and logged: calls belong to the main thread
    return 0;
}

[[gnu::noinline]] void FailCall(lua_State* L, int base) {
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    std::string message = text ? std::string(text, len) : std::string("(error object is not a string)");
    lua_settop(L, base);
    Log::Error(message);
}

// With the traceback handler alone above `base`: the dotted look-up (metatables, callable
// tables, dotted names) pushes what it found; false, with the stack back at `base`, when nothing.
[[gnu::noinline]] bool PushDotted(LuaState* state, lua_State* L, int base, std::string_view module,
                                  std::string_view func) {
    LuaFunction found = state->GetFunction(std::string(module) + "." + std::string(func), true);
    if (found.IsNull()) {
        lua_settop(L, base);
        return false;
    }
    lua_pushnil(L);  // where the fast path keeps the module table
    found.Push(L);
    return true;
}

[[gnu::noinline]] void Rebind(BridgeState& s, const std::shared_ptr<StateHandle>& h) {
    DropState(s);
    Retire(std::exchange(s.handle, h));
    lua_State* L = h->L;
    if (!L || !h->OnMainThread()) return;
    lua_pushlightuserdata(L, &makersKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        s.makers = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_pop(L, 1);
}

// Leaves the resolving function for `nargs` arguments on the stack, making it on first use; false
// (nothing left) when this state has none.
bool PushResolver(BridgeState& s, lua_State* L, Keys& k, int nargs) {
    int& ref = k.resolver[nargs];
    if (ref == LUA_NOREF) {
        ref = LUA_REFNIL;
        if (s.makers == LUA_NOREF) return false;
        lua_rawgeti(L, LUA_REGISTRYINDEX, s.makers);
        lua_rawgeti(L, -1, nargs);
        lua_remove(L, -2);
        lua_rawgeti(L, LUA_REGISTRYINDEX, k.module);
        lua_rawgeti(L, LUA_REGISTRYINDEX, k.func);
        lua_pushvalue(L, LUA_GLOBALSINDEX);  // what s.globals names
        if (lua_pcall(L, 3, 1, 0) != 0 || !lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    if (ref == LUA_REFNIL) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    return true;
}

}  // namespace

int Call(std::string_view module, std::string_view func, int nargs, ArgPusher push, const void* args, ResultSink sink,
         void* out) {
    if (!LuaManager::isStart) return 0;
    BridgeState& s = S();
    LuaManager* mgr = Manager(s);
    if (!mgr) return kMissing;
    LuaState* state = mgr->lua();
    if (!state || state->IsDisposed()) return kMissing;
    if (const std::shared_ptr<StateHandle>& h = state->HandleRef(); h != s.handle) Rebind(s, h);
    StateHandle& handle = *s.handle;  // held by the bridge (or its retired list) until this returns
    if (!handle.OnMainThread()) return OffMainThread(state, module, func);
    lua_State* L = handle.L;
    ++CallDepth();
    Popper popper;
    lua_detail::EntryScope entry(handle);
    const int base = lua_gettop(L);
    if (!lua_checkstack(L, nargs + 5)) {
        Log::Error("Lua: too many arguments for a call");
        return 0;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, handle.tracebackRef);
    if (const void* globals = lua_topointer(L, LUA_GLOBALSINDEX); globals != s.globals) RenewGlobals(s, L, globals);
    Keys& keys = Lookup(s, L, module, func);
    if (keys.plain && nargs <= kMaxArity && PushResolver(s, L, keys, nargs)) {
        push(L, args);
        if (lua_pcall(L, nargs, LUA_MULTRET, base + 1) != 0) {
            FailCall(L, base);
            return 0;
        }
        const int count = lua_gettop(L) - base - 1;
        if (count != 1 || lua_touserdata(L, base + 2) != &missMarker) {
            if (count > 0) sink(L, base + 2, count, out);
            lua_settop(L, base);
            return count;
        }
        lua_settop(L, base + 1);  // raw reads found no function: the dotted look-up decides
        if (!PushDotted(state, L, base, module, func)) return kMissing;
    } else if (!PushFast(L, keys) && !PushDotted(state, L, base, module, func)) {
        return kMissing;
    }
    push(L, args);
    if (lua_pcall(L, nargs, LUA_MULTRET, base + 1) != 0) {
        FailCall(L, base);
        return 0;
    }
    const int count = lua_gettop(L) - base - 2;
    if (count > 0) sink(L, base + 3, count, out);
    lua_settop(L, base);
    return count;
}

}  // namespace bridge_detail

std::optional<CallResults> CallMethod(std::string_view module, std::string_view func,
                                      std::span<const LuaValue> args) {
    bridge_detail::ArgPusher push = [](lua_State* L, const void* p) {
        for (const LuaValue& a : *static_cast<const std::span<const LuaValue>*>(p)) a.Push(L);
    };
    std::optional<CallResults> out(std::in_place);
    if (bridge_detail::Call(module, func, static_cast<int>(args.size()), push, &args, &bridge_detail::IntoResults,
                            &*out) == bridge_detail::kMissing)
        out.reset();
    return out;
}

void ClearMemory() {
    // Lua is collected first, so handles held only by dead script values can be gone before unused
    // assets are unloaded.
    if (auto* mgr = AppFacade::Instance().GetManager<LuaManager>("LuaScriptMgr")) mgr->LuaGC();
    MemoryHooks::UnloadUnusedAssets();
}

}  // namespace quendra::Util
