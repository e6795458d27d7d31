// Read-only ZIP archive over libzip (RAII); optional entry password.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace quendra {

class ZipReader {
public:
    // Null (with a log line) when the file is missing or not a ZIP.
    static std::unique_ptr<ZipReader> Open(const std::string& path, bool logErrors = true);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    std::vector<std::string> EntryNames() const;
    bool Has(std::string_view entry) const;
    // Whole entry; nullopt when missing, unreadable or the password is wrong.
    std::optional<std::string> Read(std::string_view entry, const std::string& password = {}) const;
    const std::string& path() const { return path_; }

private:
    ZipReader(zip* archive, std::string path) : archive_(archive), path_(std::move(path)) {}
    zip* archive_;
    std::string path_;
};

}  // namespace quendra
