// A ZIP archive being written over libzip: deflate level 6, file entries optionally encrypted
// with the PKWARE password, names and times as the caller gives them.
#pragma once

#include <zip.h>

#include <memory>
#include <string>

#include "update/zip_unpacker.h"

namespace quendra {

// RAII: nothing reaches the disk before Close(); an archive never closed is discarded. File data
// is read when the archive is closed.
class ZipOutputStream {
public:
    // Creates (truncates at Close) `path`; null with `error` set.
    static std::unique_ptr<ZipOutputStream> Open(const std::string& path, const std::string& password,
                                                 std::string& error);
    ~ZipOutputStream();
    ZipOutputStream(const ZipOutputStream&) = delete;
    ZipOutputStream& operator=(const ZipOutputStream&) = delete;

    [[nodiscard]] bool AddDirectory(const ZipEntryInfo& entry);
    [[nodiscard]] bool AddFile(const ZipEntryInfo& entry, const std::string& file);
    // An archive without entries is written as an empty archive, not left out.
    [[nodiscard]] bool Close();
    const std::string& error() const { return error_; }  // of the last failed call

private:
    ZipOutputStream(zip_t* archive, std::string path, std::string password);
    bool Finish(zip_int64_t index, const ZipEntryInfo& entry, bool encrypt);

    zip_t* archive_;
    std::string path_;
    std::string password_;
    std::string error_;
};

}  // namespace quendra
