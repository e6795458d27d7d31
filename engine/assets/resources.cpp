// Built-in resources as assets.
#include "engine/assets/resources.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_decoder.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/log.h"

namespace quendra {
namespace {

// "A/B/common.png" -> "A/B/common": built-in resources are found by path without extension.
std::string Stem(std::string_view file) {
    auto slash = file.rfind('/');
    auto dot = file.find('.', slash == std::string_view::npos ? 0 : slash + 1);
    // The cut falls at the first dot after the last slash, so "A/B/Name.prefab.json" gives
    // "A/B/Name", the same key the resource index is built with. With no dot, npos keeps the whole
    // path.
    return std::string(file.substr(0, dot));
}

// Direction matters: a texture file can be asked for as Text, but a text file can't be asked for
// as Texture. Texture and Sprite stand in for each other, and other pairs must match exactly.
bool Compatible(AssetType wanted, AssetType held) {
    if (wanted == held || wanted == AssetType::Text) return true;
    auto image = [](AssetType t) { return t == AssetType::Texture || t == AssetType::Sprite; };
    return image(wanted) && image(held);
}

}  // namespace

std::shared_ptr<Asset> Resources::Load(std::string_view path) {
    auto file = BuiltinResources::Resolve(path);
    return file ? Load(path, AssetTypeFromFileName(*file)) : nullptr;
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, AssetType type) {
    auto file = BuiltinResources::Resolve(path);
    // The kind comes from the file name, so an absent or mismatched resource returns null before
    // its bytes are read and without a log entry.
    if (!file || !Compatible(type, AssetTypeFromFileName(*file))) return nullptr;
    auto bytes = BuiltinResources::Load(path);
    if (!bytes) return nullptr;
    auto slash = path.rfind('/');
    std::string folder = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    AssetContext ctx;
    // A reference keeps its extension while the index has none, so Stem drops it: "common.png"
    // read from folder "A/B/" is loaded as "A/B/common".
    ctx.readFile = [folder](std::string_view rel) { return BuiltinResources::Load(Stem(folder + std::string(rel))); };
    ctx.resolve = [folder](std::string_view n, AssetType t) -> std::shared_ptr<Asset> {
        // Names are relative to the referring file's folder first, then full built-in paths.
        if (!folder.empty())
            if (auto a = Resources::Load(folder + std::string(n), t)) return a;
        // The requested type applies here too, so a file of the wrong kind in the folder does not
        // hide a full path that matches.
        return Resources::Load(n, t);
    };
    std::string error;
    auto asset = DecodeAsset(type, std::move(name), *file, std::move(*bytes), nlohmann::json::object(), ctx, &error);
    if (!asset)
        Log::Error("built-in resource " + std::string(path) + " is not a valid " + AssetTypeName(type) + ": " + error);
    return asset;
}

}  // namespace quendra
