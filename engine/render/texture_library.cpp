// The named texture table.
#include "engine/render/texture_library.h"

#include <map>
#include <set>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/texture2d.h"

namespace quendra {
namespace {
// Answers texture lookups from one process-wide table held in a function-local static. Find tries
// the kept textures, then the recorded misses, and only then the resolver and the resource loader,
// storing either outcome so that a repeated lookup costs a map search. Register and SetResolver
// both clear the misses, since either can make a failed name resolvable.
struct Library {
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
    std::set<std::string, std::less<>> missing;
    TextureLibrary::Resolver resolver;
};
Library& Lib() {
    static Library lib;
    return lib;
}
}  // namespace

std::shared_ptr<Texture2D> TextureLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    Library& l = Lib();
    if (auto it = l.textures.find(name); it != l.textures.end()) return it->second;
    if (l.missing.count(name)) return nullptr;
    std::shared_ptr<Texture2D> t;
    if (l.resolver) t = l.resolver(name);
    if (!t) t = Resources::Load<Texture2D>(name);
    if (!t) {
        l.missing.emplace(name);
        Log::Warning("renderer: no texture \"" + std::string(name) + "\"; drawn as nothing");
        return nullptr;
    }
    l.textures.emplace(std::string(name), t);
    return t;
}

void TextureLibrary::Register(std::string name, std::shared_ptr<Texture2D> texture) {
    Library& l = Lib();
    l.missing.clear();
    l.textures[std::move(name)] = std::move(texture);
}

void TextureLibrary::SetResolver(Resolver resolver) {
    Lib().resolver = std::move(resolver);
    // Textures already found stay in the table, so a new resolver affects only names that have no
    // entry yet.
    Lib().missing.clear();
}

void TextureLibrary::Reset() { Lib() = {}; }

}  // namespace quendra
