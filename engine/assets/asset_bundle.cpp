// Asset bundle container.
#include "engine/assets/asset_bundle.h"

#include "engine/core/zip_reader.h"

namespace quendra {

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    auto zip = ZipReader::Open(path, false);
    if (!zip) return nullptr;
    std::shared_ptr<AssetBundle> b(new AssetBundle());
    b->path_ = path;
    if (auto m = zip->Read(kManifestEntry)) {
        auto j = nlohmann::json::parse(*m, nullptr, false);
        if (j.is_object()) b->manifest_ = std::move(j);
    }
    b->zip_ = std::move(zip);
    return b;
}

AssetBundle::~AssetBundle() = default;

std::string AssetBundle::kind() const { return manifest_.value("kind", std::string()); }
std::string AssetBundle::keyFingerprint() const { return manifest_.value("keys", std::string()); }

bool AssetBundle::Contains(std::string_view assetName) const { return zip_ && zip_->Has(assetName); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (!zip_) return out;
    for (auto& n : zip_->EntryNames())
        if (n != kManifestEntry && !n.empty() && n.back() != '/') out.push_back(n);
    return out;
}

std::optional<TextAsset> AssetBundle::LoadTextAsset(std::string_view assetName) const {
    if (!zip_ || assetName == kManifestEntry) return std::nullopt;
    auto bytes = zip_->Read(assetName);
    if (!bytes) return std::nullopt;
    return TextAsset{std::string(assetName), std::move(*bytes)};
}

void AssetBundle::Unload(bool) { zip_.reset(); }

}  // namespace quendra
