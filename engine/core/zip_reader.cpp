// libzip reader.
#include "engine/core/zip_reader.h"

#include <zip.h>

#include "engine/core/log.h"

namespace quendra {

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, bool logErrors) {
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
    return std::unique_ptr<ZipReader>(new ZipReader(z, path));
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
    zip_file_t* f = password.empty()
                        ? zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0)
                        : zip_fopen_index_encrypted(archive_, static_cast<zip_uint64_t>(index), 0, password.c_str());
    if (!f) return std::nullopt;
    std::string out;
    if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
    char buf[16384];
    zip_int64_t got;
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(got));
    bool ok = got == 0;
    zip_fclose(f);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace quendra
