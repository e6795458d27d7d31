// `update`: the update server's file tree for a new data folder: "version.txt", "files.txt"
// (path|md5), every listed file at its path, "quickList.txt", and with --quick the pack
// "<new>_<old>/" — "quick.txt" and the archives of what changed since the old data folder.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <algorithm>

#include "framework/util.h"
#include "update/update_support.h"

#include "tools/pack/content_archives.h"
#include "tools/pack/pack_commands.h"

namespace quendra::pack {
namespace fs = std::filesystem;
namespace {

struct UpdateArgs {
    std::string from, to, out;
    bool quick = false;
};

bool ParseArgs(const std::vector<std::string>& args, UpdateArgs& a) {
    for (size_t i = 0; i < args.size(); ++i) {
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        bool ok = true;
        if (args[i] == "--from") ok = next(a.from);
        else if (args[i] == "--to") ok = next(a.to);
        else if (args[i] == "--out") ok = next(a.out);
        else if (args[i] == "--quick") a.quick = true;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "quendra-pack update: bad argument %s\n%s", args[i].c_str(), Usage());
            return false;
        }
    }
    if (a.to.empty() || a.out.empty() || !fs::is_directory(a.to) || (a.quick && a.from.empty()) ||
        (!a.from.empty() && !fs::is_directory(a.from))) {
        std::fprintf(stderr, "quendra-pack update: --to (and --from, needed by --quick) must be folders, --out is required\n");
        return false;
    }
    return true;
}

std::optional<long long> VersionOf(const std::vector<ContentFile>& content, const std::string& folder) {
    const ContentFile* file = FindContent(content, "version.txt");
    auto text = file ? ReadText(file->file) : std::nullopt;
    auto version = text ? ParseVersion(*text) : std::nullopt;
    if (!version) std::fprintf(stderr, "quendra-pack update: %s has no decimal version.txt\n", folder.c_str());
    return version;
}

// The names in a line list as the shell reads it: trimmed, CRs removed, empty lines skipped.
std::vector<std::string> ReadNames(const fs::path& file) {
    std::vector<std::string> out;
    auto text = ReadText(file);
    if (!text) return out;
    size_t start = 0;
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        std::erase(line, '\r');
        size_t b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(line.substr(b, e - b + 1));
        start = end + 1;
    }
    return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

// Writes "<new>_<old>/" and answers its name, or nullopt (printed).
std::optional<std::string> WriteQuickPack(const fs::path& out, const std::vector<ContentFile>& old,
                                          long long oldVersion, const std::vector<ContentFile>& next,
                                          long long newVersion, const fs::path& filesList,
                                          const std::string& password) {
    std::vector<ContentFile> changed;
    for (const ContentFile& f : next) {
        const ContentFile* before = FindContent(old, f.path);
        if (!before || before->md5 != f.md5) changed.push_back(f);
    }
    // The quick path never rewrites the installed list; carrying it keeps that list true.
    auto listMd5 = Util::TryMd5File(filesList.string());
    if (!listMd5) return std::nullopt;
    changed.push_back({"files.txt", filesList.string(), *listMd5});

    std::string name = std::to_string(newVersion) + "_" + std::to_string(oldVersion);
    fs::path pack = out / name;
    std::error_code ec;
    fs::remove_all(pack, ec);
    auto archives = WriteArchives(changed, pack, password);
    if (!archives || !WriteText(pack / "quick.txt", JoinLines(*archives))) return std::nullopt;
    std::printf("quendra-pack: quick pack %s: %zu files in %zu archives\n", name.c_str(), changed.size(),
                archives->size());
    return name;
}

// Percent-decoding as a web server decodes a request path: "+" stays "+".
std::string PathDecoded(const std::string& escaped) {
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size() && std::isxdigit(static_cast<unsigned char>(escaped[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(escaped[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(escaped[i]);
        }
    }
    return out;
}

// The shell escapes a path form-style (a blank as "+"); web servers and CDNs read that "+" as
// itself, so a file whose name does not survive the round trip could never be fetched.
bool FetchableNames(const std::vector<ContentFile>& files) {
    bool ok = true;
    for (const ContentFile& f : files) {
        if (PathDecoded(UpdateSupport::EscapeUrl(f.path)) == f.path) continue;
        std::fprintf(stderr,
                     "quendra-pack update: %s: the shell requests it as \"%s\", which a web server reads as a "
                     "different name (a blank travels as \"+\"); rename the file\n",
                     f.path.c_str(), UpdateSupport::EscapeUrl(f.path).c_str());
        ok = false;
    }
    return ok;
}

}  // namespace

int Update(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    DeployOption deploy;
    if (!TakeDeployOption(args, deploy)) return 2;
    UpdateArgs a;
    if (!ParseArgs(args, a)) return 2;
    auto next = ListContent(a.to);
    if (!next) return 1;
    if (!FetchableNames(*next)) return 2;
    auto newVersion = VersionOf(*next, a.to);
    if (!newVersion) return 2;
    std::optional<std::vector<ContentFile>> old;
    std::optional<long long> oldVersion;
    if (a.quick) {
        old = ListContent(a.from);
        if (!old) return 1;
        oldVersion = VersionOf(*old, a.from);
        if (!oldVersion) return 2;
        if (*newVersion <= *oldVersion) {
            std::fprintf(stderr, "quendra-pack update: --to version %lld is not newer than --from version %lld\n",
                         *newVersion, *oldVersion);
            return 2;
        }
    }

    // Earlier packs in the tree stay on offer: devices on older versions may still ask for them.
    const fs::path out = a.out;
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const ContentFile& f : *next) {
        fs::create_directories((out / f.path).parent_path(), ec);
        fs::copy_file(f.file, out / f.path, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "quendra-pack: cannot copy %s: %s\n", f.file.c_str(), ec.message().c_str());
            return 1;
        }
    }
    if (!WriteText(out / "files.txt", FilesList(*next))) return 1;

    std::vector<std::string> offered = ReadNames(out / "quickList.txt");
    if (a.quick) {
        auto name = WriteQuickPack(out, *old, *oldVersion, *next, *newVersion, out / "files.txt",
                                   deploy.archivePassword);
        if (!name) return 1;
        if (std::find(offered.begin(), offered.end(), *name) == offered.end()) offered.push_back(*name);
    }
    // Always present: the shell treats a missing list as a failed update.
    if (!WriteText(out / "quickList.txt", JoinLines(offered))) return 1;
    std::printf("quendra-pack: update tree %s at version %lld, %zu files\n", a.out.c_str(), *newVersion,
                next->size());
    return 0;
}

}  // namespace quendra::pack
