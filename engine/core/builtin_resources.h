// Built-in resources of the application: files under "builtin/" of the package (folder or ZIP),
// found by path without extension ("FristLoad/Prefabs/GameManager").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

class BuiltinResources {
public:
    // `root` is a folder holding the resources, or a ZIP whose "builtin/" folder holds them.
    [[nodiscard]] static bool Mount(const std::string& root);
    static void Unmount();
    static bool Mounted();

    // The bytes of the resource at `path` (no extension); nullopt when absent.
    static std::optional<std::string> Load(std::string_view path);
    // The file name (with extension) the path resolves to.
    static std::optional<std::string> Resolve(std::string_view path);
    // Every resource path whose file name ends with `suffix` (".scene.json").
    static std::vector<std::string> FindBySuffix(std::string_view suffix);
    static std::vector<std::string> AllFiles();
};

}  // namespace quendra
