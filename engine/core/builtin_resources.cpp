// Built-in resources from a folder or a package ZIP.
#include "engine/core/builtin_resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/zip_reader.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// Serves read-only files from one mounted root, either a plain folder or a ZIP package. Mount
// lists the files once and indexes them by path without extension; Resolve looks a path up in that
// index, and Load reads the bytes from the folder or the ZIP. Files added to a folder after
// mounting are not found until it is mounted again. With nothing mounted, lookups come back empty.
struct Mount {
    std::string folder;                  // plain folder mode
    std::unique_ptr<ZipReader> zip;      // package mode
    std::string prefix;                  // entry prefix inside the ZIP
    std::map<std::string, std::string, std::less<>> byStem;  // path without extension -> file
    std::vector<std::string> files;
};

// Null means nothing is mounted.
std::unique_ptr<Mount>& Current() {
    static std::unique_ptr<Mount> m;
    return m;
}

// "A/B/Name.prefab.json" -> "A/B/Name".
std::string StemPath(const std::string& file) {
    auto slash = file.rfind('/');
    auto dot = file.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? file : file.substr(0, dot);
}

void Index(Mount& m, const std::string& rel) {
    m.files.push_back(rel);
    // emplace keeps the first entry: if "A/x.json" is indexed before "A/x.png", "A/x" resolves to
    // the JSON file. Both still appear in `files`.
    m.byStem.emplace(StemPath(rel), rel);
}

}  // namespace

bool BuiltinResources::Mount(const std::string& root) {
    // The `struct` keyword is needed because inside this method plain Mount names the method
    // itself.
    auto m = std::make_unique<struct Mount>();
    std::error_code ec;
    if (fs::is_directory(root, ec)) {
        m->folder = root;
        // Iteration errors go to `ec` and end the walk, so the files listed so far are still
        // mounted.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // generic_string gives forward slashes on every platform, so folder paths have the
            // same form as ZIP entry names.
            if (it->is_regular_file()) Index(*m, fs::relative(it->path(), root).generic_string());
        }
    } else {
        m->zip = ZipReader::Open(root);
        // Returning here leaves the previous mount in place, because Current() is replaced only at
        // the end.
        if (!m->zip) return false;
        m->prefix = "builtin/";
        // Folder entries and anything outside the prefix are skipped; "builtin/A/x.png" is indexed
        // as "A/x.png".
        for (const auto& name : m->zip->EntryNames())
            if (name.rfind(m->prefix, 0) == 0 && name.back() != '/') Index(*m, name.substr(m->prefix.size()));
    }
    Current() = std::move(m);
    return true;
}

void BuiltinResources::Unmount() { Current().reset(); }
bool BuiltinResources::Mounted() { return Current() != nullptr; }

std::optional<std::string> BuiltinResources::Resolve(std::string_view path) {
    auto& m = Current();
    if (!m) return std::nullopt;
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = m->byStem.find(path);
    if (it == m->byStem.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> BuiltinResources::Load(std::string_view path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    auto& m = Current();
    // The index holds names without the prefix, so it is put back to find the entry.
    if (m->zip) return m->zip->Read(m->prefix + *file);
    std::ifstream in(fs::path(m->folder) / *file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, which differs from the nullopt of a missing one.
    return ss.str();
}

// The suffix is compared with the full file name, extension included, but the results are stems
// that can be passed to Load: ".prefab.json" finds "A/Name.prefab.json" and returns "A/Name".
std::vector<std::string> BuiltinResources::FindBySuffix(std::string_view suffix) {
    std::vector<std::string> out;
    if (auto& m = Current())
        for (const auto& f : m->files)
            if (f.size() >= suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(StemPath(f));
    return out;
}

std::vector<std::string> BuiltinResources::AllFiles() {
    auto& m = Current();
    return m ? m->files : std::vector<std::string>{};
}

}  // namespace quendra
