// Writes a ZIP archive over libzip (deflate; optional PKWARE entry encryption). RAII: an archive
// not committed with Close() is discarded, so a failed write never leaves a half file behind.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

struct zip;

namespace quendra {

class ZipWriter {
public:
    // The time every unencrypted entry carries (2000-01-01 00:00 UTC), whenever it is packed.
    static constexpr std::time_t kEntryTime = 946684800;

    // Creates (truncates) `path`; null with a log line on failure.
    static std::unique_ptr<ZipWriter> Create(const std::string& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    [[nodiscard]] bool Add(std::string_view entry, std::string bytes, const std::string& password = {});
    [[nodiscard]] bool AddFile(std::string_view entry, const std::string& file, const std::string& password = {});
    [[nodiscard]] bool AddDirectory(std::string_view entry);
    // Writes the archive to disk.
    [[nodiscard]] bool Close();

private:
    ZipWriter(zip* z, std::string path) : archive_(z), path_(std::move(path)) {}
    bool Encrypt(long long index, const std::string& password);
    zip* archive_;
    std::string path_;
};

}  // namespace quendra
