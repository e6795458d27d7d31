// The Lua host.
#include "scripting/lua_manager.h"

#include "scripting/call_bridge.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/lua/lua_looper.h"
#include "engine/lua/lua_routines.h"
#include "framework/app_const.h"
#include "framework/exports.h"
#include "framework/util.h"
#include "scripting/exports.h"
#include "scripting/lua_loader.h"

namespace quendra {

// Owns the Lua state and its script reader from creation to teardown. Awake builds both and opens
// the exports; InitStart then runs a coroutine that loads the bundles, starts the state, attaches
// the looper and calls the script's Main, giving up when the bundle list is empty or when the
// state or Main fails. Once all that is through, isStart turns true and the call bridge opens.
// Close drops the looper, the state and the reader, so methods such as DoFile and LuaGC test the
// state before using it.
LuaManager::LuaManager() = default;
// Defined here because the header only forward-declares the types its unique_ptr members must
// delete.
LuaManager::~LuaManager() = default;

void LuaManager::Awake() {
    // Made before the state, so the process-wide reader is already this one when the state is
    // created.
    loader_ = std::make_unique<LuaLoader>();
    lua_ = std::make_unique<LuaState>();
    Util::bridge_detail::PrepareState(lua_->L());
    OpenNativeModules(*lua_);
    // Drops whatever opening the native modules left on the stack.
    lua_->SetTop(0);
    // Classes with a namespace of their own live in its global table, reachable under Quendra too.
    AliasNamespaces(*lua_, AppConst::AppName, {"Engine"});
    if (exports_) {
        exports_(*lua_);
    } else {
        open_engine(*lua_);
        open_framework(*lua_);
        open_scripting(*lua_);
    }
    OpenRoutines(*lua_, this);
}

// Close may already have run, called from a script; the pointers are then null and nothing is torn
// down twice.
void LuaManager::OnDestroy() { Close(); }

void LuaManager::InitLuaPath() {
    if (!loader_) return;
    std::string root = AppConst::FrameworkRoot();
    loader_->AddSearchPath(root + "/Lua");
    loader_->AddSearchPath(root + "/ToLua/Lua");
}

void LuaManager::InitStart(std::function<void()> luaVmStartFinish, std::function<void(float)> resourceProgress) {
    InitLuaPath();
    StartCoroutine(InitLuaBundleCoroutine(std::move(luaVmStartFinish), std::move(resourceProgress)));
}

// The callbacks are taken by value so the coroutine's frame owns them across its waits, after
// InitStart has returned.
Routine LuaManager::InitLuaBundleCoroutine(std::function<void()> finish, std::function<void(float)> progress) {
    co_await NextFrame{};
    if (loader_ && loader_->BundleMode()) {
        std::string path = Util::DataPath() + "loader.txt";
        std::string text;
        if (std::ifstream in(path, std::ios::binary); in) {
            std::stringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
        // A missing file and an empty one end alike: `finish` is not called and isStart is not
        // set.
        if (text.empty()) {
            Log::Error("lua loader is not found");
            co_return;
        }
        std::vector<std::string> entries;
        size_t start = 0;
        for (;;) {
            size_t lf = text.find('\n', start);
            // The last entry has no newline after it, so npos takes the rest of the text: "a\r\nb"
            // splits into "a\r" and "b", and the loop below strips the \r.
            entries.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
        const size_t n = entries.size();
        for (size_t i = 0; i < n; ++i) {
            std::string entry = entries[i];
            std::erase(entry, '\r');
            loader_->AddBundle(entry);
            Log::Info("正在加载lua bundle:>" + entry);
            // Bundles fill the first 0.4 of the progress: with four entries the steps are 0.1,
            // 0.2, 0.3 and 0.4.
            if (progress) progress(std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(n) * 0.4f));
            co_await EndOfFrame{};
        }
    }
    if (!StartState()) co_return;
    StartLooper();
    if (!StartMain()) co_return;
    if (finish) finish();
    // Set last: while this is false CallMethod gives no results, even when called from Main or
    // from `finish`.
    isStart = true;
}

bool LuaManager::StartState() {
    if (!lua_) return false;
    auto r = lua_->Start();
    return static_cast<bool>(r);
}

void LuaManager::StartLooper() {
    // A looper already attached is kept, so calling this again adds no second one.
    if (!lua_ || loop_) return;
    auto* looper = gameObject()->AddComponent<LuaLooper>();
    looper->SetState(*lua_);
    loop_ = looper;
}

bool LuaManager::StartMain() {
    // The file has to run first, as it is what defines the global function Main fetched next.
    if (!DoFile("Main.lua")) return false;
    LuaFunction main = lua_->GetFunction("Main", true);
    if (main.IsNull()) return false;
    auto r = main.Call();
    main.Dispose();
    return static_cast<bool>(r);
}

std::optional<std::vector<LuaValue>> LuaManager::DoFile(const std::string& filename) {
    if (!lua_ || lua_->IsDisposed()) return std::nullopt;
    auto r = lua_->DoFile(filename);
    if (!r) return std::nullopt;
    return std::move(r.values);
}

std::optional<std::vector<LuaValue>> LuaManager::CallFunction(const std::string& funcName,
                                                              std::span<const LuaValue> args) {
    if (!lua_ || lua_->IsDisposed()) return std::nullopt;
    LuaFunction fn = lua_->GetFunction(funcName, true);
    if (fn.IsNull()) return std::nullopt;
    auto r = fn.Call(args);
    // A failed call gives an empty list, which leaves nullopt to mean that the state or the
    // function is missing.
    if (!r) return std::vector<LuaValue>{};
    return std::move(r.values);
}

void LuaManager::LuaGC() {
    if (lua_ && !lua_->IsDisposed()) lua_->Collect();
}

void LuaManager::Close() {
    // The looper was given the state in StartLooper, so it goes before the state is disposed.
    if (auto* looper = loop_.Get()) World::Get().Destroy(looper);
    loop_ = nullptr;
    if (lua_) lua_->Dispose();
    LuaGC();
    lua_.reset();
    loader_.reset();
}

void LuaManager::OpenZbsDebugger(const std::string& ip) {
    std::error_code ec;
    if (DebuggerFolder.empty() || !std::filesystem::is_directory(DebuggerFolder, ec)) {
        Log::Warning("the Lua debugger is not installed or its folder setting is wrong: " + DebuggerFolder);
        return;
    }
    if (!lua_) return;
    // The flag keeps a repeated request from opening the socket library in the state again.
    if (!socketOpen_) {
        OpenLuaSocket(lua_->L());
        socketOpen_ = true;
    }
    if (loader_) loader_->AddSearchPath(DebuggerFolder);
    // Set as a value, not spliced into a chunk: an address with a quote must not become code.
    lua_->SetGlobal("DebugServerIp", LuaValue(ip));
}

}  // namespace quendra
