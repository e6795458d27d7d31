// Atlas sprite lookup and its JSON form.
#include "engine/ui/ui_atlas.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture_library.h"

namespace quendra {

// Converts sprite records to and from JSON, fills an atlas from a JSON object and answers lookups
// on it. LoadFromJson reaches from_json through the JSON library's vector conversion, so one
// unreadable sprite fails the entire load. The lookups scan the sprite vector directly and keep no
// index.
void to_json(nlohmann::json& j, const UISpriteData& s) {
    j = {{"name", s.name},
         {"x", s.x},
         {"y", s.y},
         {"width", s.width},
         {"height", s.height},
         {"border", {s.borderLeft, s.borderBottom, s.borderRight, s.borderTop}}};
}

void from_json(const nlohmann::json& j, UISpriteData& s) {
    // Cleared first so that a reused record does not keep old values for keys the JSON leaves out.
    s = {};
    s.name = j.at("name").get<std::string>();
    s.x = j.value("x", 0);
    s.y = j.value("y", 0);
    s.width = j.value("width", 0);
    s.height = j.value("height", 0);
    if (j.contains("border")) {
        const auto& b = j["border"];
        s.borderLeft = b.at(0).get<int>();
        s.borderBottom = b.at(1).get<int>();
        s.borderRight = b.at(2).get<int>();
        s.borderTop = b.at(3).get<int>();
    }
}

// The result points into sprites, so a reload or any change that reallocates the vector
// invalidates it. With duplicate names the first entry wins.
const UISpriteData* UIAtlas::GetSprite(std::string_view name) const {
    for (const auto& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> UIAtlas::GetListOfSprites() const {
    std::vector<std::string> out;
    for (const auto& s : sprites) out.push_back(s.name);
    return out;
}

bool UIAtlas::LoadFromJson(const nlohmann::json& j) {
    try {
        // Parsed into a local list and moved into sprites last, so an exception on the way leaves
        // the old sprites in place.
        std::vector<UISpriteData> list = j.at("sprites").get<std::vector<UISpriteData>>();
        atlasName = j.value("name", atlasName);
        textureName = j.value("texture", textureName);
        // A missing pixelSize goes back to 1, while a missing name or texture keeps its current
        // value.
        pixelSize = j.value("pixelSize", 1.0f);
        sprites = std::move(list);
        return true;
    } catch (const nlohmann::json::exception& e) {
        Log::Error(std::string("atlas data is malformed: ") + e.what());
        return false;
    }
}

std::shared_ptr<Texture2D> UIAtlas::texture() const {
    if (spriteMaterial)
        if (auto t = spriteMaterial->mainTexture()) return t;
    return TextureLibrary::Find(textureName);
}

std::string UIAtlas::displayName() const {
    if (!atlasName.empty()) return atlasName;
    return gameObject() ? gameObject()->name() : std::string();
}

}  // namespace quendra
