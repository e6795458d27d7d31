// Writing archives over libzip.
#include "update/zip_output_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace quendra {
namespace {

// ZIP times start in 1980; earlier ones cannot be written.
constexpr std::time_t kEarliest = 315532800 + 86400;

// A file read at Close() whose stat carries the entry's time. libzip takes the password check
// byte of an encrypted entry from its source's time but writes the time set on the entry: a
// plain file source (the file's own time) would break the password for every reader.
struct FileSource {
    // One FileSource belongs to one file entry. It lives on the heap from AddFile until libzip
    // sends ZIP_SOURCE_FREE.
    std::string path;
    std::time_t mtime;
    zip_uint64_t size;
    FILE* file = nullptr;
    zip_error_t error{};

    static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        auto* s = static_cast<FileSource*>(self);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                // The file is opened only when libzip starts reading the entry, so adding many
                // files does not hold many handles open.
                s->file = std::fopen(s->path.c_str(), "rb");
                if (!s->file) {
                    zip_error_set(&s->error, ZIP_ER_OPEN, errno);
                    return -1;
                }
                return 0;
            case ZIP_SOURCE_READ: {
                size_t got = std::fread(data, 1, static_cast<size_t>(len), s->file);
                // A short count means either the end of the file or an error, and only ferror
                // tells them apart. At the end a count of 0 is returned, which stops libzip.
                if (got < len && std::ferror(s->file)) {
                    zip_error_set(&s->error, ZIP_ER_READ, errno);
                    return -1;
                }
                return static_cast<zip_int64_t>(got);
            }
            case ZIP_SOURCE_CLOSE:
                if (s->file) std::fclose(s->file);
                s->file = nullptr;
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
                if (!st) return -1;
                zip_stat_init(st);
                st->mtime = s->mtime;
                st->size = s->size;
                st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
                return sizeof(*st);
            }
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
            case ZIP_SOURCE_FREE:
                // Covers a source freed without a CLOSE. CLOSE sets the handle to null, so it is
                // not closed twice.
                if (s->file) std::fclose(s->file);
                zip_error_fini(&s->error);
                delete s;
                return 0;
            // Only front-to-back reading is offered; there is no SEEK or TELL case.
            case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_READABLE;
            default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }
};

}  // namespace

std::unique_ptr<ZipOutputStream> ZipOutputStream::Open(const std::string& path, const std::string& password,
                                                       std::string& error) {
    int code = 0;
    // ZIP_TRUNCATE ignores the content of an existing archive instead of adding to it.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = "cannot create " + path + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    return std::unique_ptr<ZipOutputStream>(new ZipOutputStream(archive, path, password));
}

ZipOutputStream::ZipOutputStream(zip_t* archive, std::string path, std::string password)
    : archive_(archive), path_(std::move(path)), password_(std::move(password)) {}

// Close() sets archive_ to null, so this discards only an archive that was never closed.
ZipOutputStream::~ZipOutputStream() {
    if (archive_) zip_discard(archive_);
}

// Sets the properties of an entry that is already in the archive. The checks stop at the first
// failure, and the entry then stays in place, so the caller has to give up the whole archive, as
// ZipUtils::Zip does.
bool ZipOutputStream::Finish(zip_int64_t index, const ZipEntryInfo& entry, bool encrypt) {
    auto i = static_cast<zip_uint64_t>(index);
    // A time of 0 becomes 315619200, 2 January 1980 UTC. The extra day keeps the date in 1980
    // after conversion to a local time zone behind UTC.
    if (zip_file_set_mtime(archive_, i, std::max(entry.time, kEarliest), 0) != 0 ||
        (!entry.isDirectory && zip_set_file_compression(archive_, i, ZIP_CM_DEFLATE, 6) != 0) ||
        (encrypt && zip_file_set_encryption(archive_, i, ZIP_EM_TRAD_PKWARE, password_.c_str()) != 0)) {
        error_ = entry.name + ": " + zip_strerror(archive_);
        return false;
    }
    return true;
}

bool ZipOutputStream::AddDirectory(const ZipEntryInfo& entry) {
    if (!archive_) return false;
    // Names are passed as UTF-8. libzip refuses a name that the archive already holds, so a
    // duplicate ends in the error branch; the same goes for AddFile.
    zip_int64_t index = zip_dir_add(archive_, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        error_ = entry.name + ": " + zip_strerror(archive_);
        return false;
    }
    return Finish(index, entry, false);
}

// Registers the file without reading its content. The file must stay in place and unchanged until
// Close(), because the size taken here is what the source reports then.
bool ZipOutputStream::AddFile(const ZipEntryInfo& entry, const std::string& file) {
    if (!archive_) return false;
    // Found unreadable now rather than when Close() reads it.
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::ifstream(file, std::ios::binary)) {
        error_ = "cannot read " + file + ": " + (ec ? ec.message() : std::strerror(errno));
        return false;
    }
    // The time gets the same lower limit as in Finish, so the source and the entry agree, as the
    // password check byte requires.
    auto* state = new FileSource{file, std::max(entry.time, kEarliest), size};
    zip_error_init(&state->error);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_function_create(&FileSource::Callback, state, &ze);
    if (!src) {
        error_ = "cannot read " + file + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        // Without a source no ZIP_SOURCE_FREE will come, so the state is released by hand.
        zip_error_fini(&state->error);
        delete state;
        return false;
    }
    zip_error_fini(&ze);
    zip_int64_t index = zip_file_add(archive_, entry.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add takes the source only on success.
        zip_source_free(src);  // frees state too
        error_ = entry.name + ": " + zip_strerror(archive_);
        return false;
    }
    return Finish(index, entry, !password_.empty());
}

// Ends the object's use whatever the result: archive_ is null afterwards, and further Add or Close
// calls return false without changing error_.
bool ZipOutputStream::Close() {
    if (!archive_) return false;
    if (zip_get_num_entries(archive_, 0) == 0) {
        // libzip writes no file for an archive without entries; an empty archive is still one.
        zip_discard(archive_);
        archive_ = nullptr;
        // The elements not listed are zero, so the record declares no entries.
        static const char kEmptyArchive[22] = {'P', 'K', 5, 6};
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(kEmptyArchive, sizeof kEmptyArchive);
        // Closing flushes the buffer, so a full disk may show only now; the stream is tested after
        // this.
        out.close();
        if (!out) error_ = "cannot write " + path_;
        return static_cast<bool>(out);
    }
    // This is where the added files are read, compressed and written, through
    // FileSource::Callback.
    bool ok = zip_close(archive_) == 0;
    if (!ok) {
        error_ = "cannot write " + path_ + ": " + zip_strerror(archive_);
        // A failed zip_close leaves the archive allocated. Its error text is copied before the
        // discard, which frees it.
        zip_discard(archive_);
    }
    archive_ = nullptr;
    return ok;
}

}  // namespace quendra
