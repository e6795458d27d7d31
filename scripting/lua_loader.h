// The script file reader of the shell: scripts come from the Lua bundles named in "loader.txt".
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/lua/lua_file_reader.h"

namespace quendra {

class AssetBundle;

class LuaLoader : public LuaFileReader {
public:
    LuaLoader();  // bundle mode on; becomes the reader's process-wide instance
    ~LuaLoader() override;

    // `bundleName` is an entry of "loader.txt": "data/" + key + ".temp", relative to the data folder.
    void AddBundle(const std::string& bundleName);
    std::optional<std::string> ReadFile(std::string_view name) override;

    const std::map<std::string, std::shared_ptr<AssetBundle>>& Bundles() const { return bundles_; }

    // The bundle folder name of a script ("Logic/Game" -> "lua_logic", "Main.lua" -> "lua").
    static std::string FolderName(std::string_view scriptName);
    // The asset name of a script ("Logic/Game" -> "Game.lua.bytes").
    static std::string AssetName(std::string_view scriptName);
    // The bundle key of a folder name: cipher text, cleaned, lower-cased.
    static std::string BundleKey(std::string_view folderName);

private:
    std::map<std::string, std::shared_ptr<AssetBundle>> bundles_;
};

}  // namespace quendra
