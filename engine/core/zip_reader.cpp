// libzip reader.
#include "engine/core/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"

namespace quendra {

// Reads whole entries out of ZIP archives that come from a file or from a memory buffer. Open and
// FromBytes return a reader only once libzip has accepted the archive, so the other methods can
// rely on a valid handle. Read looks up the name, asks ZipEntryProblem whether libzip can decode
// the entry, then inflates it in chunks under this limit, 512 MiB by default. The limit is shared
// by all readers and atomic, so it can be changed while others read.
std::atomic<std::uint64_t> ZipReader::maxEntryBytes{512ull << 20};

// Each field is tested only if its valid bit says libzip filled it in. The 0 passed to the support
// checks asks about decoding, not encoding.
std::string ZipEntryProblem(zip* archive, std::uint64_t index) {
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0) return zip_strerror(archive);
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(st.encryption_method, 0))
        return "the entry's encryption method is not supported";
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
        return "the entry's compression method is not supported";
    return {};
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, bool logErrors) {
    // libzip takes a 0-byte file for an empty archive; here it is a lost or truncated file.
    std::error_code sizeEc;
    // A missing path fails the first test and goes on to zip_open, which supplies the error text.
    // The error_code overloads keep these calls from throwing.
    if (std::filesystem::is_regular_file(path, sizeEc) && std::filesystem::file_size(path, sizeEc) == 0 && !sizeEc) {
        if (logErrors) Log::Error("cannot open archive " + path + ": the file is empty (0 bytes)");
        return nullptr;
    }
    int err = 0;
    zip* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        if (logErrors) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            Log::Error("cannot open archive " + path + ": " + zip_error_strerror(&ze));
            zip_error_fini(&ze);
        }
        return nullptr;
    }
    std::error_code ec;
    std::uint64_t size = std::filesystem::file_size(path, ec);
    // An unknown size becomes 0, which only means that Read reserves nothing in advance.
    return std::unique_ptr<ZipReader>(new ZipReader(z, path, ec ? 0 : size));
}

std::unique_ptr<ZipReader> ZipReader::FromBytes(std::string bytes, std::string label, std::string& error) {
    if (bytes.empty()) {
        error = "cannot open archive " + label + ": it is empty (0 bytes)";
        return nullptr;
    }
    // Built before the archive is opened so that the bytes reach their final place first: libzip
    // keeps a pointer into them, and moving a short string later would change its address.
    std::unique_ptr<ZipReader> reader(new ZipReader(nullptr, std::move(label), bytes.size()));
    reader->bytes_ = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 leaves ownership with bytes_; the destructor closes the archive before that member
    // goes.
    zip_source_t* src = zip_source_buffer_create(reader->bytes_.data(), reader->bytes_.size(), 0, &ze);
    zip* z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!z) {
        error = "cannot open archive " + reader->path_ + ": " + zip_error_strerror(&ze);
        // libzip takes over the source only when the open succeeds, so a failed open must free it
        // here.
        if (src) zip_source_free(src);
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    reader->archive_ = z;
    return reader;
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

std::vector<std::string> ZipReader::EntryNames() const {
    std::vector<std::string> out;
    zip_int64_t n = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0)) out.emplace_back(name);
    return out;
}

bool ZipReader::Has(std::string_view entry) const {
    return zip_name_locate(archive_, std::string(entry).c_str(), 0) >= 0;
}

std::optional<std::string> ZipReader::Read(std::string_view entry, const std::string& password) const {
    std::string name(entry);
    zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0) return std::nullopt;
    if (!ZipEntryProblem(archive_, static_cast<zip_uint64_t>(index)).empty()) return std::nullopt;
    // An empty password means a plain open, which fails for an encrypted entry.
    zip_file_t* f = password.empty()
                        ? zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0)
                        : zip_fopen_index_encrypted(archive_, static_cast<zip_uint64_t>(index), 0, password.c_str());
    if (!f) return std::nullopt;
    // Loaded once, so one limit holds for the whole read even if the setting changes meanwhile.
    const std::uint64_t cap = maxEntryBytes.load();
    std::string out;
    // The header's size is only a claim: a 124-byte archive may say 4 GiB.
    if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(std::min({st.size, size_, cap})));
    char buf[16384];
    zip_int64_t got;
    bool tooLarge = false;
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) {
        // Checked before appending, so the result never exceeds the limit. With a limit of 20000,
        // a first chunk of 16384 leaves room for 3616 more bytes.
        if (out.size() + static_cast<std::uint64_t>(got) > cap) {
            tooLarge = true;
            break;
        }
        out.append(buf, static_cast<size_t>(got));
    }
    // Zero marks the end of the entry; a negative count is a read error, such as a checksum
    // mismatch, and the partial data is dropped.
    bool ok = got == 0;
    zip_fclose(f);
    if (tooLarge) {
        Log::Error("archive " + path_ + ": entry " + name + " is larger than the limit of " + std::to_string(cap) +
                   " bytes");
        return std::nullopt;
    }
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace quendra
