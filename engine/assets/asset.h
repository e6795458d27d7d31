// Base of every loadable asset (texts, textures, clips, templates, skeletons...): shared, named,
// and emptied in place when its bundle unloads it, so holders see an unloaded asset, never a dangling one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

enum class AssetType { Text, Texture, Sprite, Atlas, Material, Shader, Audio, Template, Skeleton, Font };

// "text", "texture", "sprite", "atlas", "material", "shader", "audio", "template", "skeleton", "font".
const char* AssetTypeName(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);
// The kind a file holds, by its name (see engine/assets/README.md for the table).
AssetType AssetTypeFromFileName(std::string_view file);

// Main thread only. Held by shared_ptr: bundles, caches, renderers and scripts share one object.
class Asset {
public:
    explicit Asset(std::string assetName);
    Asset(const Asset& other);  // a copy is a new asset with its own id
    Asset& operator=(const Asset& other);
    virtual ~Asset();

    std::string name;

    virtual AssetType type() const = 0;
    // Unique for the life of the process.
    int64_t assetId() const { return id_; }

    // Empties the asset (pixels, samples, properties...); it stays a valid object.
    void Unload();
    bool unloaded() const { return unloaded_; }

protected:
    virtual void ReleaseContents() {}

private:
    int64_t id_;
    bool unloaded_ = false;
};

// Null for null, and for an asset of another type.
template <class T>
std::shared_ptr<T> AssetCast(const std::shared_ptr<Asset>& asset) {
    if (!asset || asset->type() != T::kType) return nullptr;
    return std::static_pointer_cast<T>(asset);
}

// A text asset: raw bytes (scripts, lists, JSON).
class TextAsset : public Asset {
public:
    static constexpr AssetType kType = AssetType::Text;
    TextAsset(std::string assetName, std::string data) : Asset(std::move(assetName)), bytes(std::move(data)) {}
    AssetType type() const override { return kType; }

    std::string bytes;
    const std::string& text() const { return bytes; }

protected:
    void ReleaseContents() override { bytes.clear(); }
};

}  // namespace quendra
