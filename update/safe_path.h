// Resolving archive entry names under a target folder without letting them leave it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendra::SafePath {

// `root` joined with the "/"-separated relative name `entry` ("\" counts as a separator too, as
// some archivers write it), "." and ".." folded. Nullopt when `entry` is absolute (a leading
// separator or a drive letter), holds a NUL, or climbs above `root`. A name that folds to
// nothing resolves to `root` itself.
[[nodiscard]] std::optional<std::string> Resolve(std::string_view root, std::string_view entry);

// `text` with control characters replaced by "?", so a hostile entry name cannot forge log lines.
std::string Printable(std::string_view text);

}  // namespace quendra::SafePath
