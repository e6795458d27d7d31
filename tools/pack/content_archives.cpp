// Content lists, archives and deployment options of the packer.
#include "tools/pack/content_archives.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "framework/deploy_settings.h"
#include "framework/util.h"
#include "update/archive_password.h"
#include "update/zip_output_stream.h"

namespace quendra::pack {
namespace fs = std::filesystem;
namespace {

// Several archives per folder let the service unpack them side by side.
constexpr std::uintmax_t kArchiveBytes = 16u << 20;

struct Group {
    std::string name;    // archive name stem
    std::string prefix;  // folder the entries are relative to, with "/"; empty for the rest
};

// The order sets the order of the archive names WriteArchives returns. The entry with the empty
// prefix must stay at index 2, where GroupOf looks for its fallback.
const Group kGroups[] = {{"data", "data/"}, {"Resources", "Resources/"}, {"root", ""}};

// Returns a reference into kGroups, not a copy, because WriteArchives tells groups apart by
// address.
const Group& GroupOf(const std::string& path) {
    for (const Group& g : kGroups)
        if (!g.prefix.empty() && path.starts_with(g.prefix)) return g;
    return kGroups[2];
}

// Entry names are already relative to the group's folder. The content pointers refer to the
// caller's list, which must stay unchanged during the call.
bool WriteArchive(const std::vector<std::pair<std::string, const ContentFile*>>& entries, const fs::path& file,
                  const std::string& password) {
    std::string error;
    auto out = ZipOutputStream::Open(file.string(), password, error);
    if (!out) {
        std::fprintf(stderr, "quendra-pack: %s\n", error.c_str());
        return false;
    }
    // The service creates folders only from directory entries, parents first.
    std::set<std::string> folders;
    // Collects each parent once: "a/b/c.txt" adds "a/" and "a/b/". The set sorts a folder ahead of
    // the longer names that begin with it, which gives the parents-first order.
    for (const auto& [name, content] : entries)
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            folders.insert(name.substr(0, slash + 1));
    const std::time_t now = std::time(nullptr);
    bool ok = true;
    // After the first failure `ok` skips the remaining calls, here and below, including Close.
    for (const std::string& folder : folders) ok = ok && out->AddDirectory({folder, now, 0, true});
    for (const auto& [name, content] : entries) {
        std::error_code ec;
        ok = ok && out->AddFile({name, now, fs::file_size(content->file, ec), false}, content->file);
    }
    ok = ok && out->Close();
    if (!ok) std::fprintf(stderr, "quendra-pack: %s: %s\n", file.c_str(), out->error().c_str());
    return ok;
}

}  // namespace

// Uses the error_code forms of the iterator, so a folder that cannot be read ends the loop instead
// of throwing; the check after the loop tells that from a normal end.
std::optional<std::vector<ContentFile>> ListContent(const fs::path& dataFolder) {
    std::vector<ContentFile> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), dataFolder).generic_string();
        // Compares the whole relative path, so only the two lists at the top are left out;
        // "data/files.txt" counts as content.
        if (rel == "files.txt" || rel == "zip.txt") continue;
        auto md5 = Util::TryMd5File(it->path().string());
        if (!md5) {
            std::fprintf(stderr, "quendra-pack: cannot read %s\n", it->path().c_str());
            return std::nullopt;
        }
        out.push_back({rel, it->path().string(), *md5});
    }
    if (ec) {
        std::fprintf(stderr, "quendra-pack: cannot list %s: %s\n", dataFolder.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    // Directory order is unspecified; sorting gives the same list and the same split into archives
    // for the same files.
    std::sort(out.begin(), out.end(), [](const ContentFile& a, const ContentFile& b) { return a.path < b.path; });
    return out;
}

// The pointer leads into `files` and is valid only while that vector is unchanged. Null when the
// path is not listed; the match is exact.
const ContentFile* FindContent(const std::vector<ContentFile>& files, const std::string& path) {
    for (const ContentFile& f : files)
        if (f.path == path) return &f;
    return nullptr;
}

std::string FilesList(const std::vector<ContentFile>& files) {
    std::string out;
    for (const ContentFile& f : files) {
        // The separator goes before every line but the first, so the text has no trailing LF, and
        // an empty list gives an empty string.
        if (!out.empty()) out += '\n';
        out += f.path + "|" + f.md5;
    }
    return out;
}

// Goes through the files once per group and fills one batch at a time. A failure returns at once
// and leaves the archives already written in the folder.
std::optional<std::vector<std::string>> WriteArchives(const std::vector<ContentFile>& files, const fs::path& folder,
                                                      const std::string& password) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<std::string> names;
    for (const Group& group : kGroups) {
        std::vector<std::pair<std::string, const ContentFile*>> batch;
        std::uintmax_t bytes = 0;
        // Numbering restarts for each group: data_1.zip, data_2.zip, then Resources_1.zip.
        int number = 0;
        auto flush = [&]() {
            // A group without files gets no archive, and the final flush below is harmless when
            // nothing is left.
            if (batch.empty()) return true;
            std::string name = group.name + "_" + std::to_string(++number) + ".zip";
            if (!WriteArchive(batch, folder / name, password)) return false;
            names.push_back(name);
            batch.clear();
            bytes = 0;
            return true;
        };
        for (const ContentFile& f : files) {
            if (&GroupOf(f.path) != &group) continue;
            std::uintmax_t size = fs::file_size(f.file, ec);
            // Sizes are those before compression. Files of 10, 5 and 4 MiB give one archive with
            // the first two (15) and another starting with the third, as 19 exceeds 16. The
            // empty-batch test lets a file above the limit start an archive instead of being
            // refused.
            if (!batch.empty() && bytes + size > kArchiveBytes && !flush()) return std::nullopt;
            // Cuts the group's prefix: "data/a/b.txt" is stored as "a/b.txt", while root files
            // keep their whole path.
            batch.emplace_back(f.path.substr(group.prefix.size()), &f);
            bytes += size;
        }
        if (!flush()) return std::nullopt;
    }
    return names;
}

bool WriteText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only then, as on a full
    // disk, is still reported.
    out.close();
    if (!out) std::fprintf(stderr, "quendra-pack: cannot write %s\n", file.c_str());
    return static_cast<bool>(out);
}

// Nullopt means the file could not be opened; an empty file gives an empty string. Binary mode
// keeps line ends as they are.
std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// " 42\n" is trimmed to "42" and gives 42. Signs, inner spaces and text of white space alone are
// refused.
std::optional<long long> ParseVersion(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::nullopt;
    std::string digits = text.substr(begin, end - begin + 1);
    // Eighteen digits always fit in a long long, so stoll below cannot overflow.
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(digits);
}

bool TakeDeployOption(std::vector<std::string>& args, DeployOption& out) {
    out = {};
    // Set before the search, so the default password stands when the option is absent.
    out.archivePassword = std::string(ArchivePassword::kDefault);
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--deploy") continue;
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "quendra-pack: --deploy needs a file\n");
            return false;
        }
        // Copied before the erase, which removes both the option and its value, so the caller can
        // count the remaining arguments.
        out.file = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        auto text = ReadText(out.file);
        if (!text) {
            std::fprintf(stderr, "quendra-pack: deploy settings %s cannot be read\n", out.file.c_str());
            return false;
        }
        out.text = *text;
        auto password = ArchivePassword::Parse(out.text);
        if (!password) {
            std::fprintf(stderr, "quendra-pack: deploy settings %s: %s\n", out.file.c_str(), password.error.c_str());
            return false;
        }
        out.archivePassword = *password.password;
        // The remaining entries are DeploySettings' own, checked (typos included) by it.
        nlohmann::json rest = nlohmann::json::parse(out.text);
        // The password entry is removed first because DeploySettings checks for names it does not
        // know.
        rest.erase(ArchivePassword::kEntry);
        auto settings = DeploySettings::Parse(rest.dump());
        if (!settings || !DeploySettings::SetCurrent(*settings.settings)) {
            std::fprintf(stderr, "quendra-pack: deploy settings %s: %s\n", out.file.c_str(), settings.error.c_str());
            return false;
        }
        // Only the first --deploy is taken; a second one stays in args for the caller.
        return true;
    }
    return true;
}

}  // namespace quendra::pack
