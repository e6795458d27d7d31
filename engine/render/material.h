// Material: a shader by name, a render queue and named colour, float, vector and texture properties.
// Renderers share materials; Renderer::material() makes a renderer its own copy (see renderer.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/asset.h"
#include "engine/core/math.h"
#include "engine/render/shader.h"

namespace quendra {

class Texture2D;

class Material : public Asset {
public:
    static constexpr AssetType kType = AssetType::Material;
    static constexpr const char* kMainTexture = "_MainTex";
    static constexpr const char* kColor = "_Color";

    Material(std::string assetName, std::shared_ptr<Shader> shader);
    AssetType type() const override { return kType; }

    // A copy named "<name> (Instance)" with the same shader, queue and properties.
    static std::shared_ptr<Material> Instantiate(const Material& source);

    using TextureLookup = std::function<std::shared_ptr<Texture2D>(std::string_view name)>;
    // From a material file: {"shader": "Unlit/Transparent", "renderQueue": -1, "colors": {"_Color": [1,1,1,1]},
    // "floats": {...}, "vectors": {...}, "textures": {"_MainTex": "Bg01"}}. Texture names go through
    // `textures`; one it cannot find is logged and left empty. Null (with `error`) for a malformed file.
    static std::shared_ptr<Material> FromJson(std::string assetName, const nlohmann::json& j, const TextureLookup& textures,
                                              std::string* error = nullptr);

    // A material written inside an object template; textures resolve through the template's assets.
    static std::shared_ptr<Material> FromInline(const nlohmann::json& j);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Null keeps the current shader. The stored queue is kept (-1 still follows the new shader).
    void SetShader(std::shared_ptr<Shader> shader);

    // The queue the material draws in: its own, or the shader's when set to -1.
    int renderQueue() const;
    int rawRenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = queue < -1 ? -1 : queue; }

    bool HasProperty(std::string_view property) const;
    Color GetColor(std::string_view property) const;  // white when unset
    void SetColor(std::string_view property, Color c);
    float GetFloat(std::string_view property) const;  // 0 when unset
    void SetFloat(std::string_view property, float v);
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(std::string_view property, int v) { SetFloat(property, static_cast<float>(v)); }
    Vector4 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 v);
    std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);

    Color color() const { return GetColor(kColor); }
    void SetColor(Color c) { SetColor(kColor, c); }
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture(kMainTexture, std::move(t)); }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& textures() const { return textures_; }

protected:
    void ReleaseContents() override;

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

}  // namespace quendra
