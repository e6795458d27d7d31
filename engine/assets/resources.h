// Typed loads of built-in resources (engine/core/builtin_resources.h): a path without extension,
// decoded by its file's kind. Each call reads and decodes anew; callers that share keep the result.
#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/asset.h"

namespace quendra {

class Resources {
public:
    // The resource as the kind its file holds; null when absent or undecodable (logged).
    static std::shared_ptr<Asset> Load(std::string_view path);
    // Null when absent or of another kind. Any file loads as text; a PNG also as a sprite or texture.
    static std::shared_ptr<Asset> Load(std::string_view path, AssetType type);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return AssetCast<T>(Load(path, T::kType));
    }
    static void UnloadAsset(const std::shared_ptr<Asset>& asset) {
        if (asset) asset->Unload();
    }
};

}  // namespace quendra
