// Textures by the names content gives them (a UI texture's mainTexture, an atlas's textureName):
// one registered under the name, else the resolver's answer (the shell's loaded bundles), else the
// built-in resource at that path. Answers are kept; a name nothing answers is warned about once and
// asked again only after something is registered.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quendra {

class Texture2D;

class TextureLibrary {
public:
    using Resolver = std::function<std::shared_ptr<Texture2D>(std::string_view name)>;

    // Null when nothing has a texture of that name.
    static std::shared_ptr<Texture2D> Find(std::string_view name);
    static void Register(std::string name, std::shared_ptr<Texture2D> texture);
    static void SetResolver(Resolver resolver);
    // Forgets every texture, miss and the resolver.
    static void Reset();
};

}  // namespace quendra
