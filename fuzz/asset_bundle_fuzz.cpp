// Asset bundles from arbitrary bytes: the manifest checks, then every asset decoded and the bundle
// unloaded, so a bundle that opens can be used without crashing whatever its entries hold.
#include <string>

#include "engine/assets/asset_bundle.h"
#include "engine/core/zip_reader.h"
#include "fuzz/targets.h"

int quendra::fuzz::FuzzAssetBundle(const std::uint8_t* data, std::size_t size) {
    ZipReader::maxEntryBytes = 1 << 20;
    std::string error;
    auto bundle = AssetBundle::LoadFromMemory(std::string(Text(data, size)), "fuzz.bundle", &error);
    if (!bundle) {
        Check(!error.empty());
        return 0;
    }
    for (const auto& name : bundle->GetAllAssetNames()) {
        Check(bundle->Contains(name) && bundle->GetAssetType(name).has_value());
        (void)bundle->LoadTextAsset(name);
    }
    (void)bundle->LoadAllAssets();
    bundle->Unload(true);
    AssetBundle::UnloadAllAssetBundles(true);
    return 0;
}
