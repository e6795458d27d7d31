// Shaders by name with their default render queues. The engine knows the shaders the shell and
// its content use; bundles may define more ("shader" assets), and a name nobody defined becomes a
// placeholder so a material keeps its shader name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace quendra {

// Render queue values, as content writes them.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

class Shader : public Asset {
public:
    static constexpr AssetType kType = AssetType::Shader;

    Shader(std::string shaderName, int renderQueue, bool supported = true);
    AssetType type() const override { return kType; }

    int renderQueue() const { return renderQueue_; }
    // False for placeholders made for names nobody defined.
    bool isSupported() const { return supported_; }

    // Null when no shader of that name is known ("Unlit/Transparent" → queue 3000).
    static std::shared_ptr<Shader> Find(std::string_view name);
    // The known shader, or a placeholder (queue 2000, unsupported) logged once per name.
    static std::shared_ptr<Shader> FindOrPlaceholder(std::string_view name);
    // Defines (or redefines) a shader; later Find calls return it.
    static std::shared_ptr<Shader> Register(std::string name, int renderQueue);
    // From a ".shader.json" file: {"name": "SelfShaders/Blur", "renderQueue": 3000}; registers it.
    static std::shared_ptr<Shader> FromJson(std::string_view json, std::string* error = nullptr);

private:
    int renderQueue_;
    bool supported_;
};

}  // namespace quendra
