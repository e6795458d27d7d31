// Asset bundles: ZIP files written by the packer. The manifest "bundle.json" names the bundle, its
// dependencies, the keys it was packed with, and — for asset bundles — every asset with its kind and
// entry (format in engine/assets/README.md). A bundle without an asset list (Lua bundles, plain ZIPs)
// answers every entry as a text asset.
//
// Assets load on first request and are then shared: the same name answers the same object until
// Unload(true) empties every asset loaded from the bundle. Main thread only (the asynchronous load
// reads the file on a worker and finishes on the main thread).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"

namespace quendra {

class ZipReader;
class AssetBundleCreateRequest;

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    static constexpr const char* kManifestEntry = "bundle.json";
    static constexpr int kFormat = 1;

    // Null when the file is missing or not a bundle; not logged (the caller knows what it wanted),
    // the reason goes to `error`.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string* error = nullptr);
    // The same over a bundle held in memory, `label` standing for its path (also the entry for
    // feeding arbitrary bytes to the manifest and asset checks).
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, const std::string& label,
                                                       std::string* error = nullptr);
    // Reads and opens the file off the main thread; the request is done on a later frame.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    // Bundles loaded and not yet unloaded, oldest first.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    // The most recent loaded bundle of that name (names compare in lower case).
    static std::shared_ptr<AssetBundle> FindLoaded(std::string_view bundleName);
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    ~AssetBundle();

    const std::string& path() const { return path_; }
    // The manifest's "name", else the file name.
    const std::string& name() const { return name_; }
    const nlohmann::json& manifest() const { return manifest_; }
    std::string kind() const;
    std::string keyFingerprint() const;
    const std::vector<std::string>& dependencies() const { return dependencies_; }
    bool hasAssetList() const { return typed_; }

    bool Contains(std::string_view assetName) const;
    // In manifest order (entry order for bundles without an asset list).
    std::vector<std::string> GetAllAssetNames() const;
    std::optional<AssetType> GetAssetType(std::string_view assetName) const;

    // Null when unloaded, absent, of another kind, or undecodable (that one is logged).
    std::shared_ptr<Asset> LoadAsset(std::string_view assetName);
    std::shared_ptr<Asset> LoadAsset(std::string_view assetName, AssetType type);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName) {
        return AssetCast<T>(LoadAsset(assetName, T::kType));
    }
    std::vector<std::shared_ptr<Asset>> LoadAllAssets();
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& name : GetAllAssetNames())
            if (GetAssetType(name) == T::kType)
                if (auto a = LoadAsset<T>(name)) out.push_back(std::move(a));
        return out;
    }
    // The bytes of a text asset (any entry, for bundles without an asset list), not cached.
    std::optional<TextAsset> LoadTextAsset(std::string_view assetName) const;

    // What a name inside this bundle's content refers to: an asset loaded or loadable here, a sprite
    // of one of its atlases, or the same in the loaded bundles it depends on. Works after Unload(false)
    // for assets loaded before it.
    std::shared_ptr<Asset> FindReferenced(std::string_view assetName, AssetType type);

    // Closes the archive (later loads answer null) and leaves the loaded bundles' list. With
    // `unloadAllLoadedObjects`, every asset loaded from it is emptied (Asset::unloaded()).
    void Unload(bool unloadAllLoadedObjects);
    bool unloaded() const { return !zip_; }
    size_t loadedAssetCount() const { return loaded_.size(); }

private:
    friend class AssetBundleCreateRequest;
    struct Entry {
        std::string name;
        AssetType type = AssetType::Text;
        std::string file;
        nlohmann::json options;
    };
    struct Opened {
        std::shared_ptr<AssetBundle> bundle;
        std::string error;
    };
    AssetBundle() = default;
    // Touches no engine state: safe on a worker thread.
    static Opened Open(const std::string& path);
    static Opened Open(std::unique_ptr<ZipReader> zip, const std::string& path);
    static void Register(const std::shared_ptr<AssetBundle>& bundle);
    const Entry* FindEntry(std::string_view assetName) const;
    std::shared_ptr<Asset> Decode(const Entry& e);

    std::string path_;
    std::string name_;
    std::unique_ptr<ZipReader> zip_;
    nlohmann::json manifest_ = nlohmann::json::object();
    std::vector<std::string> dependencies_;
    bool typed_ = false;
    std::vector<Entry> entries_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;
    std::vector<std::string> decoding_;  // guards against content that refers to itself
};

}  // namespace quendra
