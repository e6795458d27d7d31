// Asset base and the asset kinds by name and by file name.
#include "engine/assets/asset.h"

#include <atomic>
#include <utility>

namespace quendra {
namespace {

// Gives assets their identity, kind and unload state. Kinds are found by scanning two tables, one
// of kind names read in both directions and one of file suffixes. Each constructed asset, copies
// included, draws its id from one process-wide counter, and Unload runs the derived class's
// release hook before it marks the asset.
int64_t NextAssetId() {
    static std::atomic<int64_t> next{1};
    return next++;
}

constexpr std::pair<AssetType, const char*> kNames[] = {
    {AssetType::Text, "text"},         {AssetType::Texture, "texture"}, {AssetType::Sprite, "sprite"},
    {AssetType::Atlas, "atlas"},       {AssetType::Material, "material"}, {AssetType::Shader, "shader"},
    {AssetType::Audio, "audio"},       {AssetType::Template, "template"}, {AssetType::Skeleton, "skeleton"},
    {AssetType::Font, "font"},
};

// Only s is lowered, so suffix must come in lower case: "A.PNG" ends with ".png".
bool EndsWith(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

const char* AssetTypeName(AssetType type) {
    for (auto& [t, n] : kNames)
        if (t == type) return n;
    return "unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (auto& [t, n] : kNames)
        if (name == n) return t;
    return std::nullopt;
}

AssetType AssetTypeFromFileName(std::string_view file) {
    // Longest suffixes first: ".mat.json" before ".json".
    constexpr std::pair<std::string_view, AssetType> kSuffixes[] = {
        {".sprite.png", AssetType::Sprite},   {".png", AssetType::Texture},        {".wav", AssetType::Audio},
        {".mat.json", AssetType::Material},   {".atlas.json", AssetType::Atlas},   {".skel.json", AssetType::Skeleton},
        {".font.json", AssetType::Font},      {".ttf", AssetType::Font},           {".otf", AssetType::Font},
        {".shader.json", AssetType::Shader},  {".json", AssetType::Template},
    };
    // The first match wins: "hero.sprite.png" is a Sprite although ".png" fits too, and "list.txt"
    // matches nothing and becomes Text.
    for (auto& [suffix, type] : kSuffixes)
        if (EndsWith(file, suffix)) return type;
    return AssetType::Text;
}

Asset::Asset(std::string assetName) : name(std::move(assetName)), id_(NextAssetId()) {}
Asset::Asset(const Asset& other) : name(other.name), id_(NextAssetId()), unloaded_(other.unloaded_) {}
// The id is left alone, so the target keeps its own identity while taking the other's name and
// unloaded state.
Asset& Asset::operator=(const Asset& other) {
    name = other.name;
    unloaded_ = other.unloaded_;
    return *this;
}
Asset::~Asset() = default;

void Asset::Unload() {
    if (unloaded_) return;
    ReleaseContents();
    unloaded_ = true;
}

}  // namespace quendra
