// `lua <scripts folder> <out data folder>`: one Lua bundle per script folder ("data/<key>.temp"),
// scripts scrambled with the file key, the binding layer's start-up script in the "lua" bundle,
// and "loader.txt" listing the bundles.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/assets/asset_bundle.h"
#include "engine/core/zip_writer.h"
#include "engine/lua/boot_script.h"
#include "engine/lua/lua_state.h"
#include "framework/deploy_settings.h"
#include "framework/sbcode.h"
#include "scripting/lua_loader.h"
#include "tools/pack/pack_commands.h"

namespace quendra::pack {
namespace fs = std::filesystem;
namespace {

// Lua first takes the --deploy option off the command line through LoadDeployOption, so the chosen
// settings are in force before a key is used. It then reads every .lua file into a sorted map of
// folder to assets, adds the start-up script if the sources have none, and writes one ZIP per
// folder. Bundle paths are collected as the ZIPs close and go to loader.txt last, so a run that
// fails on a bundle writes no new list. ReadAll opens files in binary, which keeps script bytes
// unchanged.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Without --deploy this succeeds and leaves the current settings alone. Only the first --deploy is
// taken; in Lua a second one stays in args and fails the count check.
bool LoadDeployOption(std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--deploy") continue;
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "quendra-pack: --deploy needs a file\n");
            return false;
        }
        auto result = DeploySettings::Load(args[i + 1]);
        if (!result || !DeploySettings::SetCurrent(*result.settings)) {
            std::fprintf(stderr, "quendra-pack: %s\n", result.error.c_str());
            return false;
        }
        // Removes the option and its value together: {"a", "--deploy", "f", "b"} with i = 1
        // becomes {"a", "b"}, so callers can count plain arguments.
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    return true;
}

int Lua(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    if (!LoadDeployOption(args)) return 2;
    if (args.size() != 2 || !fs::is_directory(args[0])) {
        std::fprintf(stderr, "quendra-pack lua: needs <scripts folder> <out data folder>\n%s", Usage());
        return 2;
    }
    fs::path src = args[0], out = args[1];
    // folder name -> (asset name -> source bytes)
    std::map<std::string, std::map<std::string, std::string>> folders;
    for (auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().extension() != ".lua") continue;
        std::string rel = fs::relative(e.path(), src).generic_string();
        // The walk order is unspecified; the maps sort folders and assets, so the output order
        // doesn't depend on it.
        folders[LuaLoader::FolderName(rel)][LuaLoader::AssetName(rel)] = ReadAll(e.path());
    }
    // Indexing creates the "lua" folder even when no script falls into it, so its bundle is always
    // built.
    auto& root = folders["lua"];
    std::string bootAsset = LuaLoader::AssetName(kBootScriptName);
    // A start-up script found among the sources wins over the embedded one.
    if (!root.count(bootAsset)) root[bootAsset] = std::string(BootScriptSource());

    std::error_code ec;
    fs::create_directories(out / "data", ec);
    std::string fingerprint = DeploySettings::Current()->KeyFingerprint();
    std::vector<std::string> entries;
    // "lua" first: it holds Main.lua and the start-up script.
    std::vector<std::string> order;
    order.push_back("lua");
    // The rest follow in name order: "battle", "lua", "ui" are written as "lua", "battle", "ui".
    for (auto& [name, assets] : folders)
        if (name != "lua") order.push_back(name);
    for (const auto& folder : order) {
        std::string entry = "data/" + LuaLoader::BundleKey(folder) + ".temp";
        auto zip = ZipWriter::Create((out / entry).string());
        if (!zip) return 1;
        nlohmann::json manifest{{"kind", "lua"}, {"folder", folder}, {"keys", fingerprint}};
        bool ok = zip->Add(AssetBundle::kManifestEntry, manifest.dump());
        for (auto& [asset, source] : folders[folder]) {
            std::string bytes = source;
            SBCODE::ScrambleBuffer(bytes);
            // After one failed Add, ok stays false and nothing more is added.
            ok = ok && zip->Add(asset, std::move(bytes));
        }
        if (!ok || !zip->Close()) return 1;
        entries.push_back(entry);
        std::printf("quendra-pack: %s -> %s (%zu scripts)\n", folder.c_str(), entry.c_str(), folders[folder].size());
    }
    std::ofstream list(out / "loader.txt", std::ios::binary | std::ios::trunc);
    // Newlines go between entries only, so the file has no empty last line.
    for (size_t i = 0; i < entries.size(); ++i) list << entries[i] << (i + 1 < entries.size() ? "\n" : "");
    // A full disk shows only when the buffered tail is written out.
    list.close();
    if (!list) {
        std::fprintf(stderr, "quendra-pack lua: cannot write %s\n", (out / "loader.txt").c_str());
        return 1;
    }
    return 0;
}

}  // namespace quendra::pack
