// Looking files up in the packaged content.
#include "engine/video/packaged_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/zip_reader.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// Finds a relative name in the packaged content and either reads it or only reports that it
// exists. Both public lookups go through Find, which checks the name first and then tries the
// package itself, the streaming-assets folder and the built-in resources. The first place that has
// the file wins, and a miss in one falls through to the next.
std::optional<std::string> ReadPlain(const fs::path& p) {
    // The error_code overload makes a file system error count as absent instead of throwing.
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // Inserting the buffer leaves the state of `in` alone, so this catches a failed open. An empty
    // file still yields an empty string, not nullopt.
    if (!in && !in.eof()) return std::nullopt;
    return s.str();
}

// Tries each place in turn; without `read` it only tests existence (answering an empty string).
std::optional<std::string> Find(std::string_view rel, bool read) {
    if (!IsSafeRelativePath(rel)) return std::nullopt;
    std::string name(rel);
    std::error_code ec;
    const std::string& pkg = Application::dataPath();
    // A package that is a regular file is opened as a zip archive; otherwise the path is treated
    // as a folder.
    if (!pkg.empty() && fs::is_regular_file(pkg, ec)) {
        if (auto zip = ZipReader::Open(pkg, false); zip && zip->Has("assets/" + name))
            return read ? zip->Read("assets/" + name) : std::optional<std::string>(std::string());
    } else if (!pkg.empty()) {
        fs::path p = fs::path(pkg) / "StreamingAssets" / name;
        if (fs::is_regular_file(p, ec)) return read ? ReadPlain(p) : std::optional<std::string>(std::string());
    }
    if (const std::string& sa = Application::streamingAssetsPath(); !sa.empty()) {
        fs::path p = fs::path(sa) / name;
        if (fs::is_regular_file(p, ec)) return read ? ReadPlain(p) : std::optional<std::string>(std::string());
    }
    auto files = BuiltinResources::AllFiles();
    if (std::find(files.begin(), files.end(), name) != files.end()) {
        if (!read) return std::string();
        auto slash = name.rfind('/');
        // Built-in files are listed with their extension but loaded without it. The search starts
        // after the last slash so that a dot in a folder name is not taken for the extension:
        // "movies/intro.mp4" loads "movies/intro".
        auto dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
        return BuiltinResources::Load(name.substr(0, dot));
    }
    return std::nullopt;
}

}  // namespace

// Refuses empty names, a leading slash of either kind and any colon, which covers drive letters.
// The rest is split at both slash kinds and compared part by part, so "a/../b" is refused but
// "a..b" passes.
bool IsSafeRelativePath(std::string_view rel) {
    if (rel.empty() || rel[0] == '/' || rel[0] == '\\' || rel.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes size() because a trailing slash leaves an empty last part: for "a/" the
    // second round starts at 2.
    while (start <= rel.size()) {
        size_t end = rel.find_first_of("/\\", start);
        std::string_view part = rel.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

bool PackagedFileExists(std::string_view rel) { return Find(rel, false).has_value(); }
std::optional<std::string> ReadPackagedFile(std::string_view rel) { return Find(rel, true); }

}  // namespace quendra
