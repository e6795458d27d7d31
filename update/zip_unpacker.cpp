// Entry loop over libzip.
#include "update/zip_unpacker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include <libdeflate.h>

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

struct InflaterCloser {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Entries up to this size (unpacked) are inflated whole by libdeflate; larger ones stream through
// libzip's zlib in the fixed buffer, so three runs at a time stay within a few megabytes.
constexpr zip_uint64_t kWholeEntryLimit = 1u << 20;

// Traditional PKWARE encryption over bytes already in memory: libzip's own layer updates its
// keys through a zlib call per byte, which costs more than the inflate.
class ZipCrypto {
public:
    explicit ZipCrypto(const std::string& password) {
        for (unsigned char c : password) Update(c);
    }
    void Decrypt(unsigned char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const std::uint32_t t = (k2_ | 2u) & 0xffffu;
            p[i] = static_cast<unsigned char>(p[i] ^ ((t * (t ^ 1u)) >> 8));
            Update(p[i]);
        }
    }

private:
    static const std::uint32_t* Table() {
        static const auto table = [] {
            std::array<std::uint32_t, 256> t{};
            for (std::uint32_t i = 0; i < 256; ++i) {
                std::uint32_t c = i;
                for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();
        return table.data();
    }
    void Update(unsigned char c) {
        const std::uint32_t* t = Table();
        k0_ = t[(k0_ ^ c) & 0xffu] ^ (k0_ >> 8);
        k1_ = (k1_ + (k0_ & 0xffu)) * 134775813u + 1u;
        k2_ = t[(k2_ ^ (k1_ >> 24)) & 0xffu] ^ (k2_ >> 8);
    }
    std::uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
};

// The high byte of the entry's DOS time, which archivers that write the CRC after the data
// check instead of the CRC's (as libzip accepts either).
int DosTimeCheckByte(std::time_t mtime) {
    std::tm tm{};
    if (!localtime_r(&mtime, &tm)) return -1;
    const unsigned dosTime = (static_cast<unsigned>(tm.tm_hour) << 11) | (static_cast<unsigned>(tm.tm_min) << 5) |
                             (static_cast<unsigned>(tm.tm_sec) >> 1);
    return static_cast<int>((dosTime >> 8) & 0xffu);
}

// What an entry loop keeps between entries: the inflater and the whole-entry buffers.
struct WholeEntry {
    std::unique_ptr<libdeflate_decompressor, InflaterCloser> inflater{libdeflate_alloc_decompressor()};
    std::vector<unsigned char> packed, plain;
    std::string password;
};

// Reads, decrypts, inflates and checks a small deflated entry in memory. False whenever anything
// is off (the streaming path then runs and reports it exactly as it always has); nothing is
// written before it returns true.
bool InflateWhole(zip_t* archive, zip_uint64_t index, WholeEntry& whole) {
    zip_stat_t st;
    if (!whole.inflater || zip_stat_index(archive, index, 0, &st) != 0) return false;
    constexpr zip_uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                                  ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & need) != need || st.comp_method != ZIP_CM_DEFLATE || st.size > kWholeEntryLimit ||
        st.comp_size > kWholeEntryLimit + 4096)
        return false;
    const bool encrypted = st.encryption_method == ZIP_EM_TRAD_PKWARE;
    if (!encrypted && st.encryption_method != ZIP_EM_NONE) return false;
    if (encrypted && (whole.password.empty() || st.comp_size < 12)) return false;
    std::unique_ptr<zip_file_t, ZipFileCloser> raw(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED | ZIP_FL_ENCRYPTED));
    if (!raw) return false;
    whole.packed.resize(st.comp_size);
    zip_uint64_t got = 0;
    while (got < st.comp_size) {
        const zip_int64_t n = zip_fread(raw.get(), whole.packed.data() + got, st.comp_size - got);
        if (n <= 0) return false;
        got += static_cast<zip_uint64_t>(n);
    }
    const unsigned char* data = whole.packed.data();
    size_t length = whole.packed.size();
    if (encrypted) {
        ZipCrypto keys(whole.password);
        keys.Decrypt(whole.packed.data(), whole.packed.size());
        const int check = whole.packed[11];
        if (check != static_cast<int>(st.crc >> 24) &&
            !((st.valid & ZIP_STAT_MTIME) && check == DosTimeCheckByte(st.mtime)))
            return false;
        data += 12;
        length -= 12;
    }
    whole.plain.resize(st.size);
    size_t produced = 0;
    if (libdeflate_deflate_decompress(whole.inflater.get(), data, length, whole.plain.data(), whole.plain.size(),
                                      &produced) != LIBDEFLATE_SUCCESS ||
        produced != st.size)
        return false;
    return libdeflate_crc32(0, whole.plain.data(), whole.plain.size()) == st.crc;
}

bool WriteEntry(zip_t* archive, zip_uint64_t index, const std::string& target,
                const std::string& where, ZipInputSource& source, const ZipUnpackHooks& hooks,
                std::vector<char>& buffer, WholeEntry& whole) {
    if (std::string problem = ZipEntryProblem(archive, index); !problem.empty()) return Fail(where + ": " + problem);
    std::uint64_t before = source.position();
    const bool inMemory = InflateWhole(archive, index, whole);
    const std::uint64_t after = source.position();
    // libzip may have read the directory past this entry: progress never goes backwards.
    before = std::min(before, after);
    std::unique_ptr<zip_file_t, ZipFileCloser> in;
    if (!inMemory) {
        // Open the entry first: a wrong password must not truncate a file that is already there.
        in.reset(zip_fopen_index(archive, index, 0));
        if (!in) return Fail(where + ": " + zip_strerror(archive));
    }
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
    if (!inMemory) std::setvbuf(out, nullptr, _IOFBF, buffer.size());

    std::string problem;
    // A whole entry goes out in one write, then makes the streaming path's progress calls, one
    // per buffer of output.
    // An empty entry has no buffer to hand to fwrite.
    if (inMemory && !whole.plain.empty() &&
        std::fwrite(whole.plain.data(), 1, whole.plain.size(), out) != whole.plain.size())
        problem = std::string("cannot write ") + SafePath::Printable(target) + ": " + std::strerror(errno);
    for (size_t done = 0; inMemory && problem.empty() && hooks.chunk && done < whole.plain.size();) {
        done += std::min(buffer.size(), whole.plain.size() - done);
        const double share = static_cast<double>(done) / static_cast<double>(whole.plain.size());
        hooks.chunk(before + static_cast<std::uint64_t>(static_cast<double>(after - before) * share), source.size());
    }
    while (!inMemory && problem.empty()) {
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
    WholeEntry whole;
    whole.password = password;
    for (const Planned& p : plan) {
        if (hooks.pre && !hooks.pre(p.entry)) continue;
        const std::string where = label + ": " + SafePath::Printable(p.entry.name);
        if (p.entry.isDirectory) {
            fs::create_directories(p.target, ec);
            if (ec) return Fail(where + ": cannot create " + SafePath::Printable(p.target) + ": " + ec.message());
            continue;
        }
        if (!WriteEntry(archive.get(), p.index, p.target, where, source, hooks, buffer, whole)) return false;
        if (hooks.post) hooks.post(p.entry);
    }
    return true;
}

}  // namespace quendra
