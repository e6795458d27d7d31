// Files of the packaged content (the package's "assets/" inside an .apk, "StreamingAssets/" beside a
// folder package, or the device's streaming-assets folder) and of the built-in resources, by
// relative name. Names that could leave those folders ("..", absolute paths) are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendra {

bool IsSafeRelativePath(std::string_view rel);
bool PackagedFileExists(std::string_view rel);
// Whole file; nullopt when absent or the name is unsafe.
std::optional<std::string> ReadPackagedFile(std::string_view rel);

}  // namespace quendra
