// The bundle table "assetBundle.txt" from arbitrary text: a table or an error, never both, and a
// table answers a lookup of every name it holds.
#include <string>

#include "fuzz/targets.h"
#include "resources/asset_bundle_table.h"

int quendra::fuzz::FuzzBundleTable(const std::uint8_t* data, std::size_t size) {
    const auto read = ParseAssetBundleTable(std::string(Text(data, size)));
    if (!read.table) return 0;
    Check(read.error.empty());
    const AssetBundleTable& table = *read.table;
    for (const auto& [name, info] : table.ResInfo) {
        Check(table.Contains(name));
        Check((table.GetRefName(name) != nullptr) == info.has_value());
        Check((table.GetAssetName(name) != nullptr) == info.has_value());
    }
    return 0;
}
