// Replacing a whole file so that a crash, a full disk or a kill leaves the old file or the new
// one at the target, never a mix.
#pragma once

#include <string>
#include <string_view>

namespace quendra {

struct FileWriteResult {
    std::string error;  // empty when the target holds the new bytes and they are on disk
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Writes `bytes` to "<path>.tmp" beside the target, syncs it, renames it over `path` and syncs
// the folder. On failure the temp file is removed and the error says which step failed; the
// target is untouched unless the rename was done (then only the folder sync failed). The folder
// must exist. Other names of the old file (hard links) keep the old bytes. One writer per target.
[[nodiscard]] FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace quendra
