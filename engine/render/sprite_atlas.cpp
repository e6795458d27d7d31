// Atlas files and sprite lookup.
#include "engine/render/sprite_atlas.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/json_values.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"

namespace quendra {
namespace {

// Reads a JSON atlas description, loads the texture it names and cuts named sprites from it.
// EntryProblem checks one entry for two callers: Problem returns the first fault it meets as text,
// while FromJson logs a bad entry, skips it and builds the rest. FromJson hands one Texture2D to
// the atlas and to its sprites, and ReleaseContents unloads the sprites before that texture.
struct SpriteEntry {
    std::string name;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;
};

// Why entry `s` cannot be a sprite of a w x h texture, or nothing.
std::optional<std::string> EntryProblem(const nlohmann::json& s, int w, int h, SpriteEntry& out) {
    // Types are tested before get(), which throws on a mismatch. The result is written to `out`
    // along the way, so `out` is complete only when nothing is returned.
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
        return "a sprite without a name";
    out.name = s["name"].get<std::string>();
    for (const char* k : {"x", "y", "width", "height"})
        if (!s.contains(k) || !s[k].is_number()) return "sprite " + out.name + " has no number " + k;
    out.rect = {s["x"].get<float>(), s["y"].get<float>(), s["width"].get<float>(), s["height"].get<float>()};
    const Rect& r = out.rect;
    // Touching the edge is allowed: in a 64-wide texture, x = 32 with width 32 passes and x = 33
    // fails.
    if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > w || r.y + r.height > h)
        return "sprite " + out.name + " lies outside the " + std::to_string(w) + "x" + std::to_string(h) + " texture";
    // Pivot and border are optional, and a value that does not convert keeps the SpriteEntry
    // default instead of failing the entry.
    if (auto it = s.find("pivot"); it != s.end())
        if (auto v = json_values::ToVector(*it)) out.pivot = {v->x, v->y};
    if (auto it = s.find("border"); it != s.end())
        if (auto v = json_values::ToVector(*it)) out.border = *v;
    return std::nullopt;
}

}  // namespace

SpriteAtlas::SpriteAtlas(std::string assetName, std::shared_ptr<Texture2D> texture)
    : Asset(std::move(assetName)), texture_(std::move(texture)) {}

// The caller supplies the texture size, so a description can be checked without loading the image.
std::optional<std::string> SpriteAtlas::Problem(const nlohmann::json& j, int w, int h) {
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
        return "an atlas is an object naming its \"texture\"";
    if (j.contains("sprites") && !j["sprites"].is_array()) return "\"sprites\" is not an array";
    std::set<std::string> names;
    for (const auto& s : j.value("sprites", nlohmann::json::array())) {
        SpriteEntry e;
        if (auto why = EntryProblem(s, w, h, e)) return why;
        // insert reports false in `second` when the name is already in the set.
        if (!names.insert(e.name).second) return "sprite " + e.name + " is named twice";
    }
    return std::nullopt;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(std::string assetName, const nlohmann::json& j,
                                                   const FileReader& readFile, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<SpriteAtlas> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
        return fail("an atlas is an object naming its \"texture\"");
    std::string texFile = j["texture"].get<std::string>();
    // An empty reader counts as a missing file; calling it would throw.
    auto bytes = readFile ? readFile(texFile) : std::nullopt;
    if (!bytes) return fail("atlas texture " + texFile + " is missing");
    std::string why;
    std::string file = texFile.substr(texFile.rfind('/') + 1);  // npos + 1 is 0
    // The texture is named after the file up to its first dot: "ui/hero.big.png" gives "hero".
    auto tex = Texture2D::FromPng(file.substr(0, file.find('.')), *bytes, &why);
    if (!tex) return fail("atlas texture " + texFile + ": " + why);
    auto atlas = std::make_shared<SpriteAtlas>(std::move(assetName), tex);
    float ppu = json_values::Float(j, "pixelsPerUnit", 100);
    // A missing key yields an empty array and so an atlas without sprites, but a key of another
    // type fails the whole atlas.
    const auto sprites = j.value("sprites", nlohmann::json::array());
    if (!sprites.is_array()) return fail("\"sprites\" is not an array");
    for (const auto& s : sprites) {
        SpriteEntry e;
        // Entries are measured against the decoded texture's real size.
        if (auto problem = EntryProblem(s, tex->width(), tex->height(), e)) {
            Log::Warning("atlas " + atlas->name + ": " + *problem + "; skipped");
            continue;
        }
        // Only sprites already added count, so a skipped entry does not claim its name and a later
        // valid one may still use it.
        if (atlas->GetSprite(e.name)) {
            Log::Warning("atlas " + atlas->name + ": sprite " + e.name + " is named twice; the first is kept");
            continue;
        }
        atlas->Add(std::make_shared<Sprite>(e.name, tex, e.rect, e.pivot, e.border, ppu));
    }
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
    for (const auto& s : sprites_)
        if (s->name == spriteName) return s;
    return nullptr;
}

std::vector<std::string> SpriteAtlas::GetSpriteNames() const {
    std::vector<std::string> out;
    for (const auto& s : sprites_) out.push_back(s->name);
    return out;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    // Nulls are dropped here, which lets the loops over sprites_ dereference without a check.
    if (sprite) sprites_.push_back(std::move(sprite));
}

void SpriteAtlas::ReleaseContents() {
    // Callers of GetSprite may still hold these sprites, so clearing the vector alone would not
    // unload them.
    for (auto& s : sprites_) s->Unload();
    sprites_.clear();
    // The check allows for a null texture, as after an earlier release.
    if (texture_) texture_->Unload();
    texture_.reset();
}

}  // namespace quendra
