// Material properties and the material file.
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_field.h"
#include "engine/assets/json_values.h"
#include "engine/core/log.h"
#include "engine/render/texture2d.h"

namespace quendra {

// Holds a shader, a draw queue and four maps of named properties, and builds them from JSON.
// Getters never add an entry; an unset name yields a fixed fallback. FromInline supplies a texture
// lookup based on the asset scope and hands over to FromJson, which fills a new material through
// the ordinary setters. FromJson gives up at the first malformed entry, so its callers receive a
// fully read material or null.
Material::Material(std::string assetName, std::shared_ptr<Shader> shader)
    : Asset(std::move(assetName)), shader_(shader ? std::move(shader) : Shader::FindOrPlaceholder("Standard")) {}

std::shared_ptr<Material> Material::Instantiate(const Material& source) {
    // The property maps are copied, so later setter calls on the copy leave the source alone. The
    // shader and textures are shared pointers and stay shared.
    auto m = std::make_shared<Material>(source);
    // Copying a copy stacks the suffix: "Stone (Instance)" becomes "Stone (Instance) (Instance)".
    m->name = source.name + " (Instance)";
    return m;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (shader) shader_ = std::move(shader);
}

int Material::renderQueue() const {
    // 0 is a queue of its own; only the stored -1 falls through to the shader.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

bool Material::HasProperty(std::string_view p) const {
    // A texture stored as null still counts, which GetTexture alone cannot tell from an unset
    // name.
    return colors_.count(p) || floats_.count(p) || vectors_.count(p) || textures_.count(p);
}

Color Material::GetColor(std::string_view p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Color::white() : it->second;
}
void Material::SetColor(std::string_view p, Color c) { colors_.insert_or_assign(std::string(p), c); }

float Material::GetFloat(std::string_view p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(std::string_view p, float v) { floats_.insert_or_assign(std::string(p), v); }

Vector4 Material::GetVector(std::string_view p) const {
    auto it = vectors_.find(p);
    return it == vectors_.end() ? Vector4() : it->second;
}
void Material::SetVector(std::string_view p, Vector4 v) { vectors_.insert_or_assign(std::string(p), v); }

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(std::string_view p, std::shared_ptr<Texture2D> t) {
    textures_.insert_or_assign(std::string(p), std::move(t));
}

// Shader and queue are kept, so renderQueue() gives the same answer afterwards while the getters
// return their fallbacks.
void Material::ReleaseContents() {
    colors_.clear();
    floats_.clear();
    vectors_.clear();
    textures_.clear();
}

std::shared_ptr<Material> Material::FromInline(const nlohmann::json& j) {
    auto lookup = [](std::string_view n) { return AssetCast<Texture2D>(AssetScope::Resolve(n, AssetType::Texture)); };
    std::string error;
    auto m = FromJson(json_values::String(j, "name", "Material"), j, lookup, &error);
    // The caller gets null after this warning and has to handle it.
    if (!m) Log::Warning("inline material: " + error);
    return m;
}

std::shared_ptr<Material> Material::FromJson(std::string assetName, const nlohmann::json& j,
                                             const TextureLookup& textures, std::string* error) {
    // Lets each check below leave with one expression; the partly filled material is dropped on
    // return.
    auto fail = [&](std::string why) -> std::shared_ptr<Material> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!j.is_object()) return fail("a material is a JSON object");
    std::string shaderName = json_values::String(j, "shader", "Standard");
    auto m = std::make_shared<Material>(std::move(assetName), Shader::FindOrPlaceholder(shaderName));
    // A file without the key stores -1 and follows the shader. Lower numbers such as -5 are
    // clamped to -1 by the setter.
    m->SetRenderQueue(json_values::Int(j, "renderQueue", -1));
    auto section = [&](const char* key) -> const nlohmann::json* {
        auto it = j.find(key);
        // A section that is missing or not an object is skipped without an error, whereas a bad
        // entry inside a section fails the whole file. The pointer refers into j, so nothing is
        // copied.
        return it != j.end() && it->is_object() ? &*it : nullptr;
    };
    if (auto* s = section("colors"))
        for (auto it = s->begin(); it != s->end(); ++it) {
            auto c = json_values::ToColor(it.value());
            if (!c) return fail("colour " + it.key() + " is not [r,g,b,a] or hexadecimal");
            m->SetColor(it.key(), *c);
        }
    if (auto* s = section("floats"))
        for (auto it = s->begin(); it != s->end(); ++it) {
            // Integers pass this test too, so 1 is accepted as well as 1.0.
            if (!it->is_number()) return fail("float " + it.key() + " is not a number");
            m->SetFloat(it.key(), it->get<float>());
        }
    if (auto* s = section("vectors"))
        for (auto it = s->begin(); it != s->end(); ++it) {
            auto v = json_values::ToVector(it.value());
            if (!v) return fail("vector " + it.key() + " is not an array of numbers");
            m->SetVector(it.key(), *v);
        }
    if (auto* s = section("textures"))
        for (auto it = s->begin(); it != s->end(); ++it) {
            if (it->is_null()) {
                // An explicit null records the name with no texture and, unlike a failed lookup,
                // logs nothing.
                m->SetTexture(it.key(), nullptr);
                continue;
            }
            if (!it->is_string()) return fail("texture " + it.key() + " is not a name");
            std::string texName = it->get<std::string>();
            // The lookup may be an empty function, and calling one would throw; each name then
            // counts as not found.
            auto tex = textures ? textures(texName) : nullptr;
            if (!tex) Log::Warning("material " + m->name + ": texture " + texName + " not found");
            m->SetTexture(it.key(), std::move(tex));
        }
    return m;
}

}  // namespace quendra
