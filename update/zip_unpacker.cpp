// Entry loop over libzip.
#include "update/zip_unpacker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/zip_reader.h"
#include "update/safe_path.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTag = "[ZipUtility.UnzipFile]: ";

bool Fail(const std::string& text) {
    Log::Error(kTag + text);
    return false;
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool WriteEntry(zip_t* archive, zip_uint64_t index, const std::string& target,
                const std::string& where, ZipInputSource& source, const ZipUnpackHooks& hooks,
                std::vector<char>& buffer) {
    if (std::string problem = ZipEntryProblem(archive, index); !problem.empty()) return Fail(where + ": " + problem);
    // Open the entry first: a wrong password must not truncate a file that is already there.
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, index, 0));
    if (!in) return Fail(where + ": " + zip_strerror(archive));
    // Most archivers write no folder entries; the target is inside the output folder, so its
    // parent is too.
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    if (ec) return Fail(where + ": cannot create the folder of " + SafePath::Printable(target) + ": " + ec.message());
    // Written beside the target and renamed over it once complete and checked: an entry that
    // fails leaves what the target held (a resumed update sweeps a leftover ".part").
    const std::string part = target + ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return Fail(where + ": cannot write " + SafePath::Printable(target) + ": " + std::strerror(errno));
    std::setvbuf(out, nullptr, _IOFBF, buffer.size());

    std::string problem;
    while (problem.empty()) {
        zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            problem = zip_file_strerror(in.get());
            break;
        }
        if (got == 0) break;
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
            problem = std::string("cannot write ") + SafePath::Printable(target) + ": " + std::strerror(errno);
            break;
        }
        if (hooks.chunk) hooks.chunk(source.position(), source.size());
    }
    if (std::fclose(out) != 0 && problem.empty())
        problem = std::string("cannot write ") + SafePath::Printable(target) + ": " + std::strerror(errno);
    if (problem.empty()) {
        fs::rename(part, target, ec);
        if (!ec) return true;
        problem = std::string("cannot write ") + SafePath::Printable(target) + ": " + ec.message();
    }
    fs::remove(part, ec);
    return Fail(where + ": " + problem);
}

}  // namespace

bool UnpackArchive(ZipInputSource& source, const std::string& label, const std::string& outputPath,
                   const std::string& password, const ZipUnpackHooks& hooks) {
    std::error_code ec;
    fs::create_directories(outputPath, ec);
    if (ec) return Fail(label + ": cannot create " + outputPath + ": " + ec.message());
    // libzip opens a 0-byte file as an empty archive; as content it is a lost download.
    if (source.size() == 0) return Fail(label + ": the archive is empty (0 bytes), not a ZIP archive");
    std::string error;
    ZipArchivePtr archive = source.OpenArchive(error);
    if (!archive) return Fail(label + ": " + error);
    if (!password.empty() && zip_set_default_password(archive.get(), password.c_str()) != 0)
        return Fail(label + ": " + zip_strerror(archive.get()));

    // Every entry is stat'ed before anything is written: an archive whose directory cannot be
    // read leaves no trace. A name leaving the output folder only costs that entry.
    struct Planned {
        zip_uint64_t index;
        ZipEntryInfo entry;
        std::string target;
    };
    std::vector<Planned> plan;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(archive.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return Fail(label + ": entry " + std::to_string(i) + ": " + zip_strerror(archive.get()));
        ZipEntryInfo entry;
        entry.name = st.name;
        if (entry.name.empty()) continue;
        entry.time = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        entry.isDirectory = entry.name.back() == '/';
        std::string_view relative = entry.name;
        relative.remove_prefix(std::min(relative.find_first_not_of('/'), relative.size()));
        std::optional<std::string> target = SafePath::Resolve(outputPath, relative);
        if (!target) {
            (void)Fail(label + ": " + SafePath::Printable(entry.name) + ": the entry lies outside " + outputPath +
                       ", skipped");
            continue;
        }
        plan.push_back({index, std::move(entry), std::move(*target)});
    }

    std::vector<char> buffer(hooks.bufferSize ? hooks.bufferSize : 2048);
    for (const Planned& p : plan) {
        if (hooks.pre && !hooks.pre(p.entry)) continue;
        const std::string where = label + ": " + SafePath::Printable(p.entry.name);
        if (p.entry.isDirectory) {
            fs::create_directories(p.target, ec);
            if (ec) return Fail(where + ": cannot create " + SafePath::Printable(p.target) + ": " + ec.message());
            continue;
        }
        if (!WriteEntry(archive.get(), p.index, p.target, where, source, hooks, buffer)) return false;
        if (hooks.post) hooks.post(p.entry);
    }
    return true;
}

}  // namespace quendra
