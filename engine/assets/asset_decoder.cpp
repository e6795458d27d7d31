// Asset decoding by kind.
#include "engine/assets/asset_decoder.h"

#include <nlohmann/json.hpp>

#include "engine/assets/json_values.h"
#include "engine/assets/template_asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/skeleton_data_asset.h"

namespace quendra {
namespace {

// Decoding runs in two stages. Kinds whose decoders take raw bytes return from the first switch,
// and the remaining kinds share one JSON parse before the second switch. A kind that neither
// switch handles still goes through that parse, so bytes that are not JSON report "not valid JSON"
// before "unknown asset type" can be reached. Whatever an asset needs beyond its own bytes comes
// through the context: an atlas gets the file reader, a material looks up textures while it is
// being built, and a template is handed the resolver itself.
bool IsFontFile(std::string_view file) {
    auto type = AssetTypeFromFileName(file);
    return type == AssetType::Font && file.find(".font.json") == std::string_view::npos;
}

}  // namespace

std::shared_ptr<Asset> DecodeAsset(AssetType type, std::string name, std::string_view fileName, std::string bytes,
                                   const nlohmann::json& options, const AssetContext& ctx, std::string* error) {
    auto parse = [&]() -> std::optional<nlohmann::json> {
        // The false argument turns exceptions off, so malformed text comes back as a discarded
        // value to test for.
        auto j = nlohmann::json::parse(bytes, nullptr, false);
        if (j.is_discarded()) {
            if (error) *error = "not valid JSON";
            return std::nullopt;
        }
        return j;
    };
    switch (type) {
        case AssetType::Text: return std::make_shared<TextAsset>(std::move(name), std::move(bytes));
        case AssetType::Texture: return Texture2D::FromPng(std::move(name), bytes, error);
        case AssetType::Sprite: {
            // The name is copied here, not moved, because the sprite on the next line still needs
            // it.
            auto tex = Texture2D::FromPng(name, bytes, error);
            return tex ? Sprite::FromTexture(std::move(name), tex, options) : nullptr;
        }
        case AssetType::Audio: return AudioClip::FromWav(std::move(name), bytes, error);
        case AssetType::Font:
            // Raw font bytes carry no pixel size of their own here, so it comes from the options,
            // or is 16 when "size" is absent or not an integer.
            if (IsFontFile(fileName))
                return Font::FromFontFile(std::move(name), std::move(bytes), json_values::Int(options, "size", 16));
            if (auto j = parse()) return Font::FromJson(std::move(name), *j, error);
            return nullptr;
        case AssetType::Shader: return Shader::FromJson(bytes, error);
        default: break;
    }
    auto j = parse();
    if (!j) return nullptr;
    switch (type) {
        case AssetType::Atlas: return SpriteAtlas::FromJson(std::move(name), *j, ctx.readFile, error);
        case AssetType::Material: {
            // With no resolver in the context, each texture name looks up as null.
            auto lookup = [&](std::string_view tex) {
                return ctx.resolve ? AssetCast<Texture2D>(ctx.resolve(tex, AssetType::Texture)) : nullptr;
            };
            return Material::FromJson(std::move(name), *j, lookup, error);
        }
        case AssetType::Skeleton: return SkeletonDataAsset::FromJson(std::move(name), *j, error);
        case AssetType::Template:
            if (!j->is_object()) {
                if (error) *error = "an object template is a JSON object";
                return nullptr;
            }
            return std::make_shared<TemplateAsset>(std::move(name), std::move(*j), ctx.resolve);
        default: break;
    }
    if (error) *error = "unknown asset type";
    return nullptr;
}

}  // namespace quendra
