// A libzip read source over a seekable stream or bytes in memory that tells how far into the
// archive libzip has read, so unpackers can report progress as archive bytes consumed.
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>

namespace quendra {

struct ZipArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchivePtr = std::unique_ptr<zip_t, ZipArchiveCloser>;

class ZipInputSource {
public:
    // The stream is read from its current position to its end; it must stay alive and seekable
    // while the archive is open, and is used from one thread only.
    explicit ZipInputSource(std::istream& in);
    explicit ZipInputSource(std::span<const std::byte> bytes);
    ~ZipInputSource() { zip_error_fini(&error_); }
    ZipInputSource(const ZipInputSource&) = delete;
    ZipInputSource& operator=(const ZipInputSource&) = delete;

    // A read-only archive over this source (which must outlive it); null with `error` set.
    [[nodiscard]] ZipArchivePtr OpenArchive(std::string& error);

    std::uint64_t size() const { return size_; }
    std::uint64_t position() const { return pos_; }

private:
    static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
    zip_int64_t Read(void* data, zip_uint64_t len);
    bool SeekTo(std::uint64_t pos);

    std::istream* in_ = nullptr;
    std::span<const std::byte> bytes_;
    std::streamoff base_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
    zip_error_t error_{};
};

}  // namespace quendra
