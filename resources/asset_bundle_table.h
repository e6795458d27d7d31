// The asset bundle table "assetBundle.txt": for each bundle the assets to load out of it and the
// bundles to load before it, plus the content build's kind lists.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quendra {

struct AssetBundleInfo {
    std::string AssetName;
    std::vector<std::string> SubAsset;           // load order; exact names are the lookup keys
    std::vector<std::string> DependenciesAsset;  // lower-case bundle names, load order

    // `needLoadAll` is accepted for the content tools and not kept.
    void SetData(std::string name, std::vector<std::string> sub, std::vector<std::string> dep, bool needLoadAll);
};

class AssetBundleTable {
public:
    // A JSON null entry is kept as an entry without info.
    std::map<std::string, std::optional<AssetBundleInfo>> ResInfo;
    std::vector<std::string> AtlasList;
    std::vector<std::string> SpriteList;
    std::vector<std::string> UIObjList;
    std::vector<std::string> SpineList;
    std::optional<std::vector<std::string>> TexList;  // absent unless the file has it

    // Keeps the entry already there under `name` (logged).
    void SetData(const std::string& name, AssetBundleInfo info);
    // Exact lookups (callers lower-case first); null for an unknown name or an entry without info.
    const std::vector<std::string>* GetRefName(const std::string& resName) const;
    const std::vector<std::string>* GetAssetName(const std::string& resName) const;
    bool Contains(const std::string& resName) const;
};

struct AssetBundleTableRead {
    std::optional<AssetBundleTable> table;  // absent for a missing or empty file, and on error
    std::string error;                      // set when the text is not a table
};

// The text mapped member by member; unknown members are ignored, missing ones keep their defaults.
[[nodiscard]] AssetBundleTableRead ParseAssetBundleTable(const std::string& text);
// Reads the file at `path`: no file or an empty file gives no table and no error.
[[nodiscard]] AssetBundleTableRead ReadAssetBundleTable(const std::string& path);

}  // namespace quendra
