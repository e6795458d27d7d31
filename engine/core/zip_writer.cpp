// libzip writer.
#include "engine/core/zip_writer.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace quendra {

// Collects entries in a libzip handle and writes the archive only at Close(). Add copies its bytes
// into a buffer that libzip keeps until then, and AddFile loads a file and goes through Add.
// Destroying the writer without Close() drops all pending entries.
std::unique_ptr<ZipWriter> ZipWriter::Create(const std::string& path) {
    int err = 0;
    zip* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        Log::Error("cannot create archive " + path);
        return nullptr;
    }
    return std::unique_ptr<ZipWriter>(new ZipWriter(z, path));
}

ZipWriter::~ZipWriter() {
    if (archive_) zip_discard(archive_);
}

// An empty password leaves the entry unencrypted and counts as success.
bool ZipWriter::Encrypt(long long index, const std::string& password) {
    if (password.empty()) return true;
    return zip_file_set_encryption(archive_, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password.c_str()) == 0;
}

bool ZipWriter::Add(std::string_view entry, std::string bytes, const std::string& password) {
    // libzip reads the buffer at Close(); it owns a malloc'd copy (freep = 1). An empty entry
    // gets no buffer: libzip does not free a zero-length one.
    void* copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy) return false;
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    zip_source_t* src = zip_source_buffer(archive_, copy, bytes.size(), copy ? 1 : 0);
    if (!src) {
        std::free(copy);
        return false;
    }
    zip_int64_t index = zip_file_add(archive_, std::string(entry).c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        Log::Error("cannot add " + std::string(entry) + " to " + path_ + ": " + zip_strerror(archive_));
        return false;
    }
    zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    // One fixed time for every plain entry: the same content always packs to the same bytes, so
    // an update never ships an unchanged bundle or Lua archive because it was packed at another
    // second (libzip stamps a buffer with the time it is added). An encrypted entry keeps its
    // stamp: libzip derives its check byte from the source's own time, and its random header
    // makes it differ at every packing anyway.
    if (password.empty() && zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), kEntryTime, 0) != 0) {
        Log::Error("cannot set the time of " + std::string(entry) + " in " + path_ + ": " + zip_strerror(archive_));
        return false;
    }
    return Encrypt(index, password);
}

bool ZipWriter::AddFile(std::string_view entry, const std::string& file, const std::string& password) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("cannot read " + file);
        return false;
    }
    std::stringstream ss;
    // The whole file is held in memory; an empty one becomes an empty entry.
    ss << in.rdbuf();
    return Add(entry, ss.str(), password);
}

bool ZipWriter::AddDirectory(std::string_view entry) {
    const zip_int64_t index = zip_dir_add(archive_, std::string(entry).c_str(), ZIP_FL_ENC_UTF_8);
    return index >= 0 && zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), kEntryTime, 0) == 0;
}

bool ZipWriter::Close() {
    if (!archive_) return false;
    int rc = zip_close(archive_);
    if (rc != 0) {
        Log::Error("cannot write archive " + path_ + ": " + zip_strerror(archive_));
        // A failed zip_close leaves the handle open, so it must be discarded here.
        zip_discard(archive_);
    }
    // Cleared either way, so the destructor does nothing more and a second Close() returns false.
    archive_ = nullptr;
    return rc == 0;
}

}  // namespace quendra
