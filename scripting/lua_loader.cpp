// Reading scripts from Lua bundles.
#include "scripting/lua_loader.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/asset_bundle.h"
#include "engine/core/log.h"
#include "framework/deploy_settings.h"
#include "framework/sbcode.h"
#include "framework/util.h"

namespace quendra {
namespace {
// Maps a script name to a bundle and an asset inside it, and returns the script's bytes
// unscrambled. AddBundle fills the map under a lower-cased key cut from the bundle's file name;
// ReadFile rebuilds that key from the script's folder through FolderName and BundleKey, then asks
// the bundle for AssetName. The two keys must agree, and a bundle has to be added before the
// scripts of its folder are read. With bundle mode off, the base reader serves the name instead.
std::string Lower(std::string s) {
    // std::tolower is undefined for most negative values, so each byte is taken as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
bool FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code form gives false on a failed lookup instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

LuaLoader::LuaLoader() { SetBundleMode(true); }
LuaLoader::~LuaLoader() = default;

std::string LuaLoader::FolderName(std::string_view scriptName) {
    auto slash = scriptName.rfind('/');
    if (slash == std::string_view::npos) return "lua";
    std::string folder = Lower(std::string(scriptName.substr(0, slash)));
    // Nested folders join into one name: "Logic/Item/Bag" gives "lua_logic_item".
    std::replace(folder.begin(), folder.end(), '/', '_');
    return "lua_" + folder;
}

std::string LuaLoader::AssetName(std::string_view scriptName) {
    auto slash = scriptName.rfind('/');
    std::string name(slash == std::string_view::npos ? scriptName : scriptName.substr(slash + 1));
    // The length test comes first because size() - 4 would wrap around for a shorter name. An
    // ending already there is not doubled: "Game" and "Game.lua" both give "Game.lua.bytes".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".lua") != 0) name += ".lua";
    return name + ".bytes";
}

std::string LuaLoader::BundleKey(std::string_view folderName) {
    return Lower(SBCODE::CheckFileNameLegitimate(SBCODE::EncryptText(folderName)));
}

void LuaLoader::AddBundle(const std::string& bundleName) {
    std::string path = Util::DataPath() + bundleName;
    if (!FileExists(path)) {
        // The data folder wins; the app's own content is only the fallback.
        path = Util::AppContentPath() + bundleName;
        if (!FileExists(path)) {
            Log::Error("add bundle is not found url = " + path);
            return;
        }
    }
    auto bundle = AssetBundle::LoadFromFile(path);
    if (!bundle) {
        Log::Error("add bundle is null bundleName = " + path);
        return;
    }
    // Scripts packed with other keys would unscramble to garbage: refuse them with a clear line.
    std::string packed = bundle->keyFingerprint();
    std::string ours = DeploySettings::Current()->KeyFingerprint();
    if (!packed.empty() && packed != ours) {
        Log::Error("add bundle " + path + " was packed with other keys (bundle " + packed + ", shell " + ours +
                   "); check the deployment settings");
        return;
    }
    std::string key = bundleName;
    for (std::string_view cut : {std::string_view("data/"), std::string_view(".temp")})
        for (auto p = key.find(cut); p != std::string::npos; p = key.find(cut)) key.erase(p, cut.size());
    // Adding the same key again replaces the earlier bundle.
    bundles_[Lower(key)] = std::move(bundle);
}

std::optional<std::string> LuaLoader::ReadFile(std::string_view name) {
    if (!BundleMode()) return LuaFileReader::ReadFile(name);
    std::string key = BundleKey(FolderName(name));
    auto it = bundles_.find(key);
    if (it == bundles_.end()) {
        Log::Error("zipFile is null");
        return std::nullopt;
    }
    auto asset = it->second->LoadTextAsset(AssetName(name));
    if (!asset) return std::nullopt;
    std::string bytes = std::move(asset->bytes);
    SBCODE::ScrambleBuffer(bytes);
    return bytes;
}

}  // namespace quendra
