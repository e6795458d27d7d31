// The entry loop shared by the extraction service and ZipUtils: every entry of one archive into
// a folder, names kept inside it, data copied through a fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "update/zip_input_source.h"

namespace quendra {

struct ZipEntryInfo {
    std::string name;
    std::time_t time = 0;
    std::uint64_t size = 0;
    bool isDirectory = false;
};

struct ZipUnpackHooks {
    std::size_t bufferSize = 2048;
    std::function<bool(const ZipEntryInfo&)> pre;    // false skips the entry
    std::function<void(const ZipEntryInfo&)> post;   // after a file entry has been written
    std::function<void(std::uint64_t consumed, std::uint64_t total)> chunk;  // after every chunk written
};

// Leading "/" are dropped from entry names (top-level files of ZipUtils archives carry one);
// an entry whose name is still absolute or climbs out of `outputPath` is skipped with its own
// "[ZipUtility.UnzipFile]: " line and the rest is unpacked. Missing folders of a file entry are
// created. An empty source, a damaged directory, an entry that fails its CRC or cannot be read
// fails the archive; a file entry that cannot be completed leaves the file it would have
// replaced as it was. On failure logs one "[ZipUtility.UnzipFile]: " line naming `label` and the
// entry. Never throws.
[[nodiscard]] bool UnpackArchive(ZipInputSource& source, const std::string& label, const std::string& outputPath,
                                 const std::string& password, const ZipUnpackHooks& hooks);

}  // namespace quendra
