// Reading and checking bundle source folders.
#include "engine/assets/bundle_source.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/wav_format.h"
#include "engine/render/png_codec.h"
#include "engine/render/sprite_atlas.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/video/packaged_file.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// ReadBundleSource turns a folder's manifest into a BundleSource, checking names, paths and the
// presence of files without looking at what the assets contain. CheckSourceAsset then judges the
// contents of one asset, taking its bytes and a sibling reader from the caller, so it does not
// depend on which folder they come from. Both stop at the first problem, but their results read in
// opposite ways: an empty result means failure from the first and success from the second.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<std::string> ReadAll(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "dir/UI_MainPanel.prefab.json" -> "UI_MainPanel".
std::string StemName(const std::string& file) {
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole string.
    // The name ends at the first dot, not the last, so double extensions drop off together.
    std::string base = file.substr(file.rfind('/') + 1);
    return base.substr(0, base.find('.'));
}

}  // namespace

std::optional<BundleSource> ReadBundleSource(const std::string& folder, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<BundleSource> {
        if (error) *error = folder + ": " + why;
        return std::nullopt;
    };
    auto text = ReadAll(fs::path(folder) / BundleSource::kManifestFile);
    if (!text) return fail(std::string("no ") + BundleSource::kManifestFile);
    auto j = nlohmann::json::parse(*text, nullptr, false);
    // Malformed text parses to a discarded value, which is not an object either, so this one test
    // covers both cases.
    if (!j.is_object()) return fail(std::string(BundleSource::kManifestFile) + " is not a JSON object");
    BundleSource src;
    src.folder = folder;
    // Lower-casing both this name and the dependencies below lets later code match them by plain
    // comparison: "UI_Main" and "ui_main" are the same bundle.
    src.name = Lower(j.value("name", fs::path(folder).filename().string()));
    // The name becomes a file name in the output folder, so a slash is refused even where a
    // relative path could have one.
    if (src.name.empty() || !IsSafeRelativePath(src.name) || src.name.find('/') != std::string::npos)
        return fail("bundle name \"" + src.name + "\" cannot be a file name");
    for (const auto& d : j.value("dependencies", nlohmann::json::array())) {
        if (!d.is_string()) return fail("a dependency is not a name");
        src.dependencies.push_back(Lower(d.get<std::string>()));
    }
    for (const auto& l : j.value("lists", nlohmann::json::array())) {
        std::string name = l.is_string() ? l.get<std::string>() : std::string();
        bool known = false;
        // A list entry that is not a string was turned into an empty name above, which matches no
        // known list and so fails here with its JSON text in the message.
        for (const char* k : kBundleKindLists) known = known || name == k;
        if (!known) return fail("unknown list " + (l.is_string() ? name : l.dump()));
        src.lists.push_back(name);
    }
    std::set<std::string> names;
    for (const auto& a : j.value("assets", nlohmann::json::array())) {
        BundleSourceAsset asset;
        if (a.is_string()) {
            asset.file = a.get<std::string>();
        } else if (a.is_object() && a.contains("file") && a["file"].is_string()) {
            asset.file = a["file"].get<std::string>();
            asset.options = a;
            // These three members are consumed here. What is left, such as a sprite's pivot,
            // travels on as options.
            for (const char* k : {"file", "name", "type"}) asset.options.erase(k);
        } else {
            return fail("an asset is neither a file name nor an object with a \"file\"");
        }
        if (!IsSafeRelativePath(asset.file)) return fail("asset file " + asset.file + " leaves the folder");
        asset.name = a.is_object() && a.contains("name") && a["name"].is_string() ? a["name"].get<std::string>()
                                                                                : StemName(asset.file);
        // The file name suggests the kind and an explicit "type" overrides it. A type that is
        // present but unknown is an error, not a reason to fall back on the file name.
        asset.type = AssetTypeFromFileName(asset.file);
        if (a.is_object() && a.contains("type")) {
            auto t = a["type"].is_string() ? ParseAssetType(a["type"].get<std::string>()) : std::nullopt;
            if (!t) return fail("asset " + asset.name + " has an unknown type");
            asset.type = *t;
        }
        // Names must be unique across kinds, not just within one. "bg.png" and "bg.wav" both
        // shorten to "bg", so one of them needs an explicit name.
        if (asset.name.empty() || !names.insert(asset.name).second) return fail("asset name " + asset.name + " repeats");
        std::error_code ec;
        // With an error code, any failure to query the path counts as missing instead of throwing.
        if (!fs::is_regular_file(fs::path(folder) / asset.file, ec)) return fail("asset file " + asset.file + " is missing");
        src.assets.push_back(std::move(asset));
    }
    return src;
}

std::optional<std::string> CheckSourceAsset(const BundleSourceAsset& a, const std::string& bytes,
                                            const std::function<std::optional<std::string>(const std::string&)>& readSibling) {
    std::string why;
    // Parsing sits in a lambda so that only the kinds stored as JSON pay for it.
    auto json = [&]() { return nlohmann::json::parse(bytes, nullptr, false); };
    switch (a.type) {
        case AssetType::Text: return std::nullopt;
        case AssetType::Texture:
        case AssetType::Sprite:
            if (!DecodePng(bytes, &why)) return why;
            return std::nullopt;
        case AssetType::Audio:
            if (!ParseWav(bytes, &why)) return why;
            return std::nullopt;
        case AssetType::Font:
            // This is the same test the decoder uses to tell font bytes from metrics, and the two
            // must agree or a file would be checked as one form and loaded as the other.
            if (AssetTypeFromFileName(a.file) == AssetType::Font && a.file.find(".font.json") == std::string::npos)
                return std::nullopt;  // TrueType/OpenType bytes travel as they are
            return json().is_object() ? std::nullopt : std::optional<std::string>("a font metrics file is a JSON object");
        case AssetType::Skeleton:
            if (!SkeletonData::FromJson(json(), &why)) return why;
            return std::nullopt;
        case AssetType::Atlas: {
            auto j = json();
            if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
                return "an atlas is an object naming its \"texture\"";
            std::string tex = j["texture"].get<std::string>();
            // The path is checked before the sibling is read, so a texture name cannot reach
            // outside the folder.
            if (!IsSafeRelativePath(tex)) return "atlas texture " + tex + " leaves the folder";
            auto png = readSibling(tex);
            if (!png) return "atlas texture " + tex + " is missing";
            // The image is decoded fully because the sprite check below needs its real width and
            // height.
            auto image = DecodePng(*png, &why);
            if (!image) return "atlas texture " + tex + ": " + why;
            return SpriteAtlas::Problem(j, image->width, image->height);
        }
        case AssetType::Material:
        case AssetType::Shader:
        case AssetType::Template:
            // For these three kinds only the outer shape is tested here.
            return json().is_object() ? std::nullopt : std::optional<std::string>("not a JSON object");
    }
    return std::nullopt;
}

}  // namespace quendra
