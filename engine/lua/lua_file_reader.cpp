// Script file reader: plain files from search paths, and the package.loaders entry asking it.
#include "engine/lua/lua_file_reader.h"

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/lua/boot_script.h"
#include "engine/lua/lua_state.h"
#include "engine/lua/lua_support.h"

namespace quendra {
namespace {

// Turns a script name into bytes and lets Lua's require take the same route as direct reads.
// ReadFile gives nothing in bundle mode; otherwise it asks FindFile to try the search paths, then
// falls back to the built-in boot script. The loader placed in package.loaders asks the current
// instance at the time of each require, so the reader may be created or replaced after the loader
// is installed. ReadFile is virtual, so a derived reader changes what require finds too.
LuaFileReader* instance = nullptr;

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Checks whole segments between slashes, so "a/../b" is refused while "a..b" passes. Backslashes
// are refused because the split sees only '/', and on Windows a backslash also separates folders.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound is inclusive so that the piece after a trailing slash is looked at too: for "a/"
    // start becomes 2, the empty rest passes, and start 3 ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Binary mode keeps the bytes as stored, without newline translation. An empty file gives an empty
// string; nullopt means it could not be opened.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// 0: chunk pushed; 1: not found, message pushed; 2: load error, message pushed.
int LoadThroughReader(lua_State* L, std::string_view module) {
    std::string name(module);
    std::replace(name.begin(), name.end(), '.', '/');
    LuaFileReader* reader = LuaFileReader::Instance();
    std::optional<std::string> bytes = reader ? reader->ReadFile(name) : std::nullopt;
    if (!bytes) {
        // The leading newline and tab fit the list that require builds from the strings its
        // loaders return.
        std::string message = "\n\tno script '" + name + "' in the script reader";
        lua_pushlstring(L, message.data(), message.size());
        return 1;
    }
    std::string chunkName = "@" + name;
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) {
        std::string message = "error loading module '" + std::string(module) + "':\n\t" + lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_pushlstring(L, message.data(), message.size());
        return 2;
    }
    return 0;
}

// Raises the error only after LoadThroughReader has returned and destroyed its strings, since
// lua_error may leave by longjmp and skip destructors.
int ReaderLoader(lua_State* L) {
    size_t len = 0;
    const char* module = luaL_checklstring(L, 1, &len);
    if (LoadThroughReader(L, std::string_view(module, len)) == 2) return lua_error(L);
    return 1;
}

}  // namespace

namespace lua_detail {

void InstallReaderLoader(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    // Second place: after package.preload, before the search of package.path.
    int n = static_cast<int>(lua_objlen(L, -1));
    // Moves entries from the end down, so none is overwritten before it is copied: with n = 4, 4
    // goes to 5, 3 to 4, 2 to 3.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, ReaderLoader);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

}  // namespace lua_detail

LuaFileReader::LuaFileReader() { instance = this; }

LuaFileReader::~LuaFileReader() {
    // An older reader destroyed after a newer one was made must not clear the newer one's
    // registration.
    if (instance == this) instance = nullptr;
}

LuaFileReader* LuaFileReader::Instance() { return instance; }

void LuaFileReader::AddSearchPath(std::string folder) {
    if (std::find(searchPaths_.begin(), searchPaths_.end(), folder) == searchPaths_.end())
        searchPaths_.push_back(std::move(folder));
}

void LuaFileReader::RemoveSearchPath(std::string_view folder) {
    searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), folder), searchPaths_.end());
}

std::optional<std::string> LuaFileReader::FindFile(std::string_view name) const {
    if (!SafeName(name)) return std::nullopt;
    std::string file(name);
    if (!EndsWith(file, ".lua")) file += ".lua";
    for (const auto& folder : searchPaths_) {
        std::filesystem::path path = std::filesystem::path(folder) / file;
        std::error_code ec;
        // With an error code the check does not throw; a folder that cannot be read counts as a
        // miss and the next is tried.
        if (std::filesystem::is_regular_file(path, ec)) return path.string();
    }
    return std::nullopt;
}

std::optional<std::string> LuaFileReader::ReadFile(std::string_view name) {
    if (bundleMode_) return std::nullopt;
    if (auto path = FindFile(name)) return ReadWhole(*path);
    if (name == kBootScriptName) return std::string(BootScriptSource());
    return std::nullopt;
}

}  // namespace quendra
