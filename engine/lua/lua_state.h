// The Lua state: its lifetime, running chunks and script files, and look-up of globals by dotted path.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/lua/lua_value.h"

struct lua_State;

namespace quendra {

// The script name under which Start() runs the binding layer's own start-up script.
inline constexpr std::string_view kBootScriptName = "quendra_boot.lua";

// One Lua state (LuaJIT, standard libraries open). Main thread only. Errors of chunks and calls
// come back as values carrying the message and traceback, and are logged once (Log::Error) where
// they happen.
class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Closes the state; every reference into it then reads null. Called from inside a script (a
    // script closing its own host), the close waits until the outermost call into Lua returns.
    void Dispose();
    bool IsDisposed() const { return disposed_ || !handle_->alive; }
    lua_State* L() const;  // nullptr once disposed

    int GetTop() const;
    void SetTop(int top);
    void Collect();  // full collection (collect, data 0)
    // References dropped on other threads, released here on the main thread.
    void ReleasePendingRefs();
    size_t LiveRefCount() const;  // registry references held by C++

    // A chunk of source (or LuaJIT bytecode); the chunk name reads like Lua's own [string "..."].
    [[nodiscard]] LuaResult DoString(std::string_view code);
    // The chunk is named after the script: errors read "name:line: message".
    [[nodiscard]] LuaResult DoString(std::string_view code, std::string_view scriptName);
    [[nodiscard]] LuaResult DoBuffer(std::string_view bytes, std::string_view scriptName);
    // Reads the script through the process-wide LuaFileReader and runs it.
    [[nodiscard]] LuaResult DoFile(std::string_view name);
    // Runs the binding layer's start-up script (events, routine helpers) read through the file
    // reader under kBootScriptName; without a reader the built-in copy runs.
    [[nodiscard]] LuaResult Start();

    // The first segment names a global, each further one a field of the table before it. Missing
    // (or not callable) gives a null reference and, with logMissing, an error log naming the path.
    LuaFunction GetFunction(std::string_view path, bool logMissing = true) const;
    LuaTable GetTable(std::string_view path, bool logMissing = true) const;
    LuaValue GetGlobal(std::string_view path) const;
    void SetGlobal(std::string_view name, const LuaValue& value);

    std::shared_ptr<lua_detail::StateHandle> Handle() const { return handle_; }
    const std::shared_ptr<lua_detail::StateHandle>& HandleRef() const { return handle_; }

private:
    LuaResult Run(std::string_view bytes, const std::string& chunkName);

    std::shared_ptr<lua_detail::StateHandle> handle_;
    bool disposed_ = false;
};

namespace lua_detail {
// Dotted look-up on a state's handle (for holders of a handle rather than the LuaState).
LuaFunction FindFunction(StateHandle& handle, std::string_view path, bool logMissing);
}  // namespace lua_detail

}  // namespace quendra
