// The packer's view of one bundle source folder: its "bundle.src.json" read and checked.
//   {"name": "UI_Main",                      optional; the folder's name by default; lower-cased
//    "dependencies": ["atlas_common_1"],     bundles loaded before this one
//    "lists": ["UIObjList"],                 optional; the table's kind lists (else inferred)
//    "assets": ["UI_MainPanel.json",         name = file stem, kind by file name
//               {"file": "bg.png", "name": "Bg01", "type": "texture", ...options}]}
// Assets are listed in load order. File names are relative to the folder and may not leave it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"

namespace quendra {

struct BundleSourceAsset {
    std::string name;
    AssetType type = AssetType::Text;
    std::string file;           // relative to the bundle folder
    nlohmann::json options;     // extra members, copied into the bundle manifest
};

struct BundleSource {
    static constexpr const char* kManifestFile = "bundle.src.json";

    std::string name;    // lower case
    std::string folder;
    std::string hdFolder;  // sibling "<folder>_hd", or empty
    std::vector<std::string> dependencies;  // lower case
    std::vector<std::string> lists;
    std::vector<BundleSourceAsset> assets;
};

// The table's kind lists, as "lists" may name them.
inline constexpr const char* kBundleKindLists[] = {"AtlasList", "SpriteList", "UIObjList", "SpineList", "TexList"};

// Nullopt with the reason in `error` when the manifest is missing, malformed or names files that
// are absent or outside the folder.
std::optional<BundleSource> ReadBundleSource(const std::string& folder, std::string* error);

// Checks that a source file holds what its kind needs (a PNG that decodes, a WAVE we can play, JSON
// of the right shape, an atlas whose sprites fit its texture). `readSibling` reads a file next to it.
std::optional<std::string> CheckSourceAsset(const BundleSourceAsset& asset, const std::string& bytes,
                                            const std::function<std::optional<std::string>(const std::string&)>& readSibling);

}  // namespace quendra
