// Turns a file's bytes into an asset of a given kind; shared by bundles and built-in resources.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/asset.h"
#include "engine/assets/asset_field.h"

namespace quendra {

struct AssetContext {
    // A file next to the asset (an atlas's PNG), by path relative to the asset's folder.
    std::function<std::optional<std::string>(std::string_view relativePath)> readFile;
    // Other assets by name: a material's textures now, a template's references when instantiated.
    AssetScope::Lookup resolve;
};

// Null with the reason in `error` when the bytes are not a valid asset of `type`. `options` are the
// manifest entry's extra members (a sprite's pivot, a TrueType font's size); `fileName` tells font
// files from metrics files.
std::shared_ptr<Asset> DecodeAsset(AssetType type, std::string name, std::string_view fileName, std::string bytes,
                                   const nlohmann::json& options, const AssetContext& ctx, std::string* error);

}  // namespace quendra
