// Asset bundles: ZIP files written by the packer holding named assets. A bundle's manifest
// ("bundle.json") names its kind and the fingerprint of the keys it was packed with.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quendra {

class ZipReader;

// A text asset: raw bytes (scripts, lists, JSON).
struct TextAsset {
    std::string name;
    std::string bytes;
    const std::string& text() const { return bytes; }
};

class AssetBundle {
public:
    static constexpr const char* kManifestEntry = "bundle.json";

    // Null (logged by the caller) when the file is missing or not a bundle.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    ~AssetBundle();

    const std::string& path() const { return path_; }
    const nlohmann::json& manifest() const { return manifest_; }
    std::string kind() const;
    std::string keyFingerprint() const;

    bool Contains(std::string_view assetName) const;
    std::vector<std::string> GetAllAssetNames() const;
    std::optional<TextAsset> LoadTextAsset(std::string_view assetName) const;
    // Releases the archive; loads afterwards answer nothing.
    void Unload(bool unloadAllLoadedObjects);
    bool unloaded() const { return !zip_; }

private:
    AssetBundle() = default;
    std::string path_;
    std::unique_ptr<ZipReader> zip_;
    nlohmann::json manifest_ = nlohmann::json::object();
};

}  // namespace quendra
