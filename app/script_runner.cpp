// The script tool: the shell's managers without the content pipeline, the Lua state started and
// open to calls, and the file run as a routine while frames go by.
#include "app/script_runner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/frame_loop.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/lua/binding.h"
#include "framework/facade.h"
#include "framework/manager_list.h"
#include "framework/util.h"
#include "net/net_pump.h"
#include "scripting/lua_loader.h"
#include "scripting/lua_manager.h"
#include "shell/shell_setup.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// Compiles the script and runs it in a coroutine so that it can wait across frames. RunScript
// polls __quendra_script_result: nil means still running, true means finished, and a string is a
// compile error or a traceback. The "@" makes Lua treat the name as a file name in its messages.
constexpr const char* kRunner = R"(
local source, name = __quendra_script_source, __quendra_script_name
__quendra_script_source = nil
local chunk, err = loadstring(source, "@" .. name)
if not chunk then __quendra_script_result = err return end
coroutine.start(function()
    local ok, e = xpcall(chunk, debug.traceback)
    __quendra_script_result = ok and true or tostring(e)
end)
)";

// Reads the file in binary so that its bytes arrive unchanged. A file that cannot be opened gives
// nullopt and an empty one gives an empty string; PrepareReader treats both as no installed
// content.
std::optional<std::string> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The bundles of the data folder when it holds installed content; else plain files beside the script.
void PrepareReader(LuaLoader& loader, const std::string& scriptDir) {
    // The file name is appended directly, so Util::DataPath() has to end with a separator.
    auto list = ReadAll(Util::DataPath() + "loader.txt");
    if (list && !list->empty()) {
        std::stringstream ss(*list);
        std::string entry;
        while (std::getline(ss, entry)) {
            // Lines ending in CRLF leave a '\r' after getline, which would become part of the
            // bundle name. "ui\r\n\r\nnet\r\n" yields "ui" and "net"; the blank line is skipped.
            std::erase(entry, '\r');
            if (!entry.empty()) loader.AddBundle(entry);
        }
        return;
    }
    loader.SetBundleMode(false);
    loader.AddSearchPath(scriptDir);
}

// The game manager's after-update network step, which the script tool runs without the game
// manager: replies to HTTP requests and socket packets reach the scripts.
class ScriptNetworkPump : public Component {
    QUENDRA_COMPONENT(ScriptNetworkPump)
public:
    void LateUpdate() override { NetPump::AfterUpdate(); }
};

}  // namespace

int RunScript(const PlayerOptions& o) {
    if (!o.log.empty()) Log::SetFile(o.log);
    // Standard output belongs to the script's prints; the console keeps only warnings and errors.
    Log::SetConsoleLevel(LogLevel::Warning);
    // The script is read before the shell opens, so an unreadable file can return without anything
    // to close.
    auto source = ReadAll(o.script);
    if (!source) {
        std::fprintf(stderr, "quendra: cannot read %s\n", o.script.c_str());
        return 2;
    }
    std::error_code ec;
    fs::path tempData;
    std::string data = o.data;
    if (data.empty()) {
        // The process id keeps two script runs at the same time in separate folders. tempData
        // stays empty when --data was given, and that is what spares the user's folder from the
        // removal at the end.
        tempData = fs::temp_directory_path() / ("quendra-script-" + std::to_string(::getpid()));
        data = tempData.string();
    }
    std::string error;
    if (!ShellSetup::Open({o.app, data, o.host}, error)) {
        std::fprintf(stderr, "quendra: %s\n", error.c_str());
        return 2;
    }
    GameObject* carrier = GameObject::Create("GameManager");
    World::Get().DontDestroyOnLoad(carrier);
    carrier->AddComponent<ScriptNetworkPump>();
    auto& facade = AppFacade::Instance();
    ManagerList::AddManagers(facade, "GameManager");
    auto* mgr = facade.GetManager<LuaManager>("LuaScriptMgr");
    // Starting from 1 covers the failures that set no status of their own: no Lua manager, a state
    // or runner that does not start, and a script that raises an error.
    int status = 1;
    if (mgr && mgr->lua()) {
        // The loader is set up before StartState, so the state starts with its bundles or search
        // path in place.
        PrepareReader(*mgr->loader(), fs::absolute(o.script, ec).parent_path().string());
        if (mgr->StartState()) {
            mgr->StartLooper();
            LuaManager::isStart = true;
            LuaState& lua = *mgr->lua();
            // The source travels as a global and is not pasted into the runner's text, so quotes
            // and brackets in the script need no escaping.
            lua.SetGlobal("__quendra_script_source", LuaValue(*source));
            lua.SetGlobal("__quendra_script_name", LuaValue(fs::path(o.script).filename().string()));
            if (lua.DoString(kRunner, "quendra-script")) {
                // A script run is always in fast mode, whatever o.fast says.
                FrameLoop loop(true, o.dt, {o.frames, o.timeoutSeconds});
                auto result = [&] { return lua.GetGlobal("__quendra_script_result"); };
                bool budgetSpent = false;
                // A compile error sets the result during DoString, in which case no frame runs at
                // all.
                while (result().IsNil() && !Application::quitRequested()) {
                    if (!loop.Allowed()) {
                        budgetSpent = true;
                        break;
                    }
                    DeliverHostMessages(o.messages, loop.frame());
                    World::Get().Tick(loop.NextDelta());
                    loop.EndFrame();
                }
                LuaValue r = result();
                std::fflush(stdout);
                // Tested before the result, which is nil here too and would otherwise pass for a
                // script that called Application.Quit and ended with status 0.
                if (budgetSpent) {
                    std::fprintf(stderr, "quendra: the script had not finished when its %s ran out\n",
                                 o.frames >= 0 && loop.frame() >= o.frames ? "frame limit" : "time limit");
                    status = 4;
                } else if (r.IsNil() || (r.GetKind() == LuaValue::Kind::Boolean && r.ToBoolean())) {
                    status = 0;
                } else {
                    std::fprintf(stderr, "%s\n", r.ToString().c_str());
                }
            }
        }
    }
    std::fflush(stdout);
    ShellSetup::Close();
    // The temporary folder goes only after the shell that used it has closed; the error_code
    // overload keeps a failed removal from throwing.
    if (!tempData.empty()) fs::remove_all(tempData, ec);
    return status;
}

}  // namespace quendra
