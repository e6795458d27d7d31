// The script file reader: where DoFile and require get script bytes from. The shell derives its
// bundle reader from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

// The last reader constructed is the process-wide instance until it is destroyed. Main thread.
class LuaFileReader {
public:
    LuaFileReader();
    virtual ~LuaFileReader();
    LuaFileReader(const LuaFileReader&) = delete;
    LuaFileReader& operator=(const LuaFileReader&) = delete;

    static LuaFileReader* Instance();

    // In bundle mode scripts come only from what ReadFile of the derived class serves.
    bool BundleMode() const { return bundleMode_; }
    void SetBundleMode(bool on) { bundleMode_ = on; }

    // Folders searched, in order, outside bundle mode; duplicates are ignored.
    void AddSearchPath(std::string folder);
    void RemoveSearchPath(std::string_view folder);
    const std::vector<std::string>& SearchPaths() const { return searchPaths_; }

    // The bytes of a script by name ("Logic/Game", "Main.lua"; ".lua" is implied), or nullopt when
    // not found. This base reads plain files from the search paths outside bundle mode, falling
    // back to the built-in copy of the start-up script; in bundle mode it finds nothing.
    virtual std::optional<std::string> ReadFile(std::string_view name);

    // The first existing file for name under the search paths. Names that could leave a search
    // path (absolute, "..") are not resolved.
    std::optional<std::string> FindFile(std::string_view name) const;

private:
    bool bundleMode_ = false;
    std::vector<std::string> searchPaths_;
};

}  // namespace quendra
