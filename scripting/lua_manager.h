// The Lua host: the one Lua state, its bundles, the start script and the per-frame script events.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lua/lua_value.h"
#include "framework/base.h"
#include "framework/shell_context.h"

namespace quendra {

class LuaState;
class LuaLoader;
class LuaLooper;

class LuaManager : public Manager {
    QUENDRA_COMPONENT(LuaManager)
public:
    using ExportsOpener = void (*)(LuaState&);
    struct HostState {
        bool isStart = false;
        std::string DebuggerFolder;
        ExportsOpener exports = nullptr;
    };
    // False until "Main" has run; the game reset clears it. The call bridge is closed while false.
    static inline bool& isStart = ShellContext::State<HostState>().isStart;
    // What a new state opens for scripts: the shell sets every folder's exports; unset, those
    // of the engine, the framework and this folder.
    static void SetExports(ExportsOpener opener) { exports_ = opener; }

    LuaManager();
    ~LuaManager() override;

    void Awake() override;
    void OnDestroy() override;

    // Loads the bundles of "loader.txt" (one a frame), starts the state and the scripts, then calls
    // `luaVmStartFinish`. `resourceProgress` receives the loading screen's resource progress.
    void InitStart(std::function<void()> luaVmStartFinish, std::function<void(float)> resourceProgress = {});
    // The values the chunk returns; nullopt (logged with the traceback) when it fails or is missing.
    std::optional<std::vector<LuaValue>> DoFile(const std::string& filename);
    // The function's results; nullopt when there is no such function (logged by the lookup).
    std::optional<std::vector<LuaValue>> CallFunction(const std::string& funcName, std::span<const LuaValue> args);
    void LuaGC();
    void Close();
    void OpenZbsDebugger(const std::string& ip);

    // The pieces of the start after the bundles are loaded (also used by the script tool).
    [[nodiscard]] bool StartState();
    void StartLooper();
    [[nodiscard]] bool StartMain();

    LuaState* lua() const { return lua_.get(); }
    LuaLoader* loader() const { return loader_.get(); }

    // The debugger folder setting (empty by default: not installed).
    static inline std::string& DebuggerFolder = ShellContext::State<HostState>().DebuggerFolder;

private:
    Routine InitLuaBundleCoroutine(std::function<void()> finish, std::function<void(float)> progress);
    void InitLuaPath();

    std::unique_ptr<LuaLoader> loader_;
    std::unique_ptr<LuaState> lua_;
    Ref<LuaLooper> loop_;
    bool socketOpen_ = false;
    static inline ExportsOpener& exports_ = ShellContext::State<HostState>().exports;
};

}  // namespace quendra
