// Read-only ZIP archive over libzip (RAII); optional entry password.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace quendra {

// Why libzip must not be asked to open entry `index` (an encryption or compression method it
// cannot read); empty when it may. libzip 1.7 leaks the entry's source when an encrypted entry of
// an unsupported method is opened, so callers ask this first.
std::string ZipEntryProblem(zip* archive, std::uint64_t index);

class ZipReader {
public:
    // No entry is read into memory beyond this many bytes, whatever its header declares.
    static std::atomic<std::uint64_t> maxEntryBytes;

    // Null (with a log line) when the file is missing, empty or not a ZIP.
    static std::unique_ptr<ZipReader> Open(const std::string& path, bool logErrors = true);
    // An archive held in memory (kept by the reader); `label` stands for its path in texts.
    // Null with `error` set when the bytes are not a ZIP; never logs.
    static std::unique_ptr<ZipReader> FromBytes(std::string bytes, std::string label, std::string& error);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    std::vector<std::string> EntryNames() const;
    bool Has(std::string_view entry) const;
    // Whole entry; nullopt when missing, unreadable, the password is wrong, or it is larger than
    // maxEntryBytes (that one logged). Memory is reserved for at most the archive's own size.
    std::optional<std::string> Read(std::string_view entry, const std::string& password = {}) const;
    const std::string& path() const { return path_; }

private:
    ZipReader(zip* archive, std::string path, std::uint64_t size)
        : archive_(archive), path_(std::move(path)), size_(size) {}
    zip* archive_;
    std::string path_;
    std::uint64_t size_;
    std::string bytes_;  // the archive itself for FromBytes (libzip reads it in place)
};

}  // namespace quendra
