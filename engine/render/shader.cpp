// The shader table.
#include "engine/render/shader.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace quendra {
namespace {

using Table = std::map<std::string, std::shared_ptr<Shader>, std::less<>>;

// Holds one table of shaders by name, filled with the built-in ones on first use and shared by all
// lookups and registrations. Placeholders for undefined names sit in the same table, marked
// unsupported, so Find hides them while FindOrPlaceholder returns them. Registering a name later,
// directly or from JSON, replaces its entry.
Table& Shaders() {
    static Table table = [] {
        Table t;
        constexpr std::pair<const char*, int> kBuiltIn[] = {
            {"Standard", RenderQueue::Geometry},
            {"Diffuse", RenderQueue::Geometry},
            {"Mobile/Diffuse", RenderQueue::Geometry},
            {"Unlit/Texture", RenderQueue::Geometry},
            {"Unlit/Color", RenderQueue::Geometry},
            {"Unlit/Transparent Cutout", RenderQueue::AlphaTest},
            {"Unlit/Transparent", RenderQueue::Transparent},
            {"Unlit/Transparent Colored", RenderQueue::Transparent},
            {"Unlit/Transparent Colored grey", RenderQueue::Transparent},
            {"Unlit/GrayShader", RenderQueue::Transparent},
            {"UI/Default", RenderQueue::Transparent},
            {"Sprites/Default", RenderQueue::Transparent},
            {"Spine/Skeleton", RenderQueue::Transparent},
            {"Spine/SkeletonColor", RenderQueue::Transparent},
            {"Spine/SkeletonNew", RenderQueue::Transparent},
            {"Particles/Additive", RenderQueue::Transparent},
            {"Particles/Alpha Blended", RenderQueue::Transparent},
            {"Mobile/Particles/Additive", RenderQueue::Transparent},
            {"Mobile/Particles/Alpha Blended", RenderQueue::Transparent},
            {"Unlit/Circle", RenderQueue::Transparent},
            {"Unlit/Transparent Colored Circle", RenderQueue::Transparent},
            {"SelfShaders/CameraBlur", RenderQueue::Transparent},
        };
        for (auto& [name, queue] : kBuiltIn) t.emplace(name, std::make_shared<Shader>(name, queue));
        return t;
    }();
    return table;
}

}  // namespace

Shader::Shader(std::string shaderName, int renderQueue, bool supported)
    : Asset(std::move(shaderName)), renderQueue_(renderQueue), supported_(supported) {}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& t = Shaders();
    auto it = t.find(name);
    // A placeholder counts as unknown: after FindOrPlaceholder makes one, Find still returns null
    // for that name until Register defines it.
    if (it == t.end() || !it->second->isSupported()) return nullptr;
    return it->second;
}

std::shared_ptr<Shader> Shader::FindOrPlaceholder(std::string_view name) {
    auto& t = Shaders();
    // Returns placeholders too, so the warning below appears only when a name is first missed.
    if (auto it = t.find(name); it != t.end()) return it->second;
    Log::Warning("shader " + std::string(name) + " is not defined; using a placeholder");
    auto s = std::make_shared<Shader>(std::string(name), RenderQueue::Geometry, false);
    // Storing the placeholder gives later callers the same object.
    t.emplace(std::string(name), s);
    return s;
}

std::shared_ptr<Shader> Shader::Register(std::string name, int renderQueue) {
    auto s = std::make_shared<Shader>(name, renderQueue);
    // Assignment through the index replaces an existing entry, where emplace would keep the old
    // one. Holders of the earlier shader pointer keep that object; only new lookups see this one.
    Shaders()[std::move(name)] = s;
    return s;
}

std::shared_ptr<Shader> Shader::FromJson(std::string_view json, std::string* error) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the check below.
    auto j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        if (error) *error = "a shader file is an object with a \"name\" string";
        return nullptr;
    }
    int queue = RenderQueue::Geometry;
    // Only an integer overrides the default: 2450 is taken, while "2450" in quotes or 2450.5
    // leaves the queue at 2000.
    if (auto it = j.find("renderQueue"); it != j.end() && it->is_number_integer()) queue = it->get<int>();
    // A shader answers to its own name, not its asset name: that is how materials find it.
    return Register(j["name"].get<std::string>(), queue);
}

}  // namespace quendra
