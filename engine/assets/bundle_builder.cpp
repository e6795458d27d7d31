// Building asset bundles and the asset bundle table.
#include "engine/assets/bundle_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/asset_bundle.h"
#include "engine/core/zip_writer.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// Builds bundles in stages: Discover turns the folders under a root into a list of sources,
// CheckGraph checks their names and dependencies, WriteAssetBundle packs each one into a zip with
// a manifest, and the table describing them is written last. Later stages rely on what earlier
// ones have established, so the order must stay. The helpers report failure by returning false and
// writing a message through the error pointer without testing it, so callers must pass a real
// string.
std::optional<std::string> ReadAll(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The HD folder's copy of a file when it has one, else the base folder's.
std::optional<std::string> ReadSource(const BundleSource& src, bool hd, const std::string& rel) {
    if (hd && !src.hdFolder.empty())
        if (auto b = ReadAll(fs::path(src.hdFolder) / rel)) return b;
    return ReadAll(fs::path(src.folder) / rel);
}

// Keeps the trailing slash so a sibling's name can be appended directly: "ui/main.json" gives
// "ui/", and a file at the top level gives an empty string.
std::string Folder(const std::string& rel) {
    auto slash = rel.rfind('/');
    return slash == std::string::npos ? std::string() : rel.substr(0, slash + 1);
}

// Lists given in the source replace the inferred ones entirely. Otherwise each asset kind adds its
// list, and the set keeps a bundle with ten textures from appearing in "TexList" ten times.
// Templates count only in bundles whose name starts with "ui"; the plain prefix test works because
// bundle names are already lower case.
std::vector<std::string> InferLists(const BundleSource& src) {
    if (!src.lists.empty()) return src.lists;
    std::set<std::string> lists;
    for (const auto& a : src.assets) {
        if (a.type == AssetType::Atlas) lists.insert("AtlasList");
        if (a.type == AssetType::Sprite) lists.insert("SpriteList");
        if (a.type == AssetType::Skeleton) lists.insert("SpineList");
        if (a.type == AssetType::Texture) lists.insert("TexList");
        if (a.type == AssetType::Template && src.name.rfind("ui", 0) == 0) lists.insert("UIObjList");
    }
    return {lists.begin(), lists.end()};
}

// Writes beside the target and then renames, so a failed write leaves an existing file under the
// final name as it was.
bool WriteWhole(const fs::path& file, const std::string& bytes) {
    fs::path tmp = file.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, since some platforms refuse to
        // rename an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

// Finds bundle folders (not descending into them) and pairs "<x>_hd" siblings with them.
bool Discover(const fs::path& root, std::vector<BundleSource>& out, std::string* error) {
    std::vector<fs::path> folders, hd;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_directory()) continue;
        std::string n = it->path().filename().string();
        // The suffix is tested before the manifest, so an "_hd" folder counts as a variant even if
        // it holds a manifest of its own. The length test requires at least one character in front
        // of the suffix.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "_hd") == 0) {
            hd.push_back(it->path());
            it.disable_recursion_pending();
        } else if (fs::is_regular_file(it->path() / BundleSource::kManifestFile)) {
            folders.push_back(it->path());
            it.disable_recursion_pending();
        }
    }
    if (ec) {
        *error = "cannot read " + root.string() + ": " + ec.message();
        return false;
    }
    // Directory iteration has no specified order. Sorting makes the order of reading, and so which
    // bad folder is reported first, repeatable.
    std::sort(folders.begin(), folders.end());
    for (const auto& f : folders) {
        auto src = ReadBundleSource(f.string(), error);
        if (!src) return false;
        out.push_back(std::move(*src));
    }
    for (const auto& h : hd) {
        std::string base = h.string().substr(0, h.string().size() - 3);
        // Pairing compares path text with the last three characters cut off, so "src/ui_hd" finds
        // the source whose folder is "src/ui". This has to wait until all the plain folders have
        // been read.
        auto it = std::find_if(out.begin(), out.end(), [&](const BundleSource& s) { return s.folder == base; });
        if (it == out.end()) {
            *error = h.string() + ": a high-definition folder without its bundle folder " + base;
            return false;
        }
        it->hdFolder = h.string();
    }
    return true;
}

// Three passes, each resting on the one before. Unique names make the map hold every source, known
// dependencies mean the walk never looks up a missing name and dereferences null, and only then is
// the graph searched for cycles.
bool CheckGraph(const std::vector<BundleSource>& all, std::string* error) {
    std::map<std::string, const BundleSource*> byName;
    for (const auto& s : all)
        if (!byName.emplace(s.name, &s).second) {
            *error = "two source folders make the bundle " + s.name;
            return false;
        }
    for (const auto& s : all)
        for (const auto& d : s.dependencies)
            if (!byName.count(d)) {
                *error = "bundle " + s.name + " depends on " + d + ", which no source folder makes";
                return false;
            }
    // Depth-first with colours: grey on the current path means a cycle.
    std::map<std::string, int> colour;
    std::function<bool(const std::string&)> visit = [&](const std::string& n) {
        // Colour 2 marks a bundle whose dependencies are all finished, so one shared by many is
        // walked once. With a depending on b and b on a, the walk returns to a while it is still 1
        // and fails.
        if (colour[n] == 2) return true;
        if (colour[n] == 1) {
            *error = "bundle dependencies form a cycle through " + n;
            return false;
        }
        colour[n] = 1;
        for (const auto& d : byName[n]->dependencies)
            if (!visit(d)) return false;
        colour[n] = 2;
        return true;
    };
    for (const auto& s : all)
        if (!visit(s.name)) return false;
    return true;
}

}  // namespace

// Collects all entries in memory and opens the zip only after every asset has passed, so a bad
// source leaves no output file. The map is keyed by path, so a file that two assets use is stored
// once and entries are added in path order, after the manifest.
bool WriteAssetBundle(const BundleSource& src, bool hd, const std::string& outFile, const std::string& keys,
                      std::string* error) {
    nlohmann::json assets = nlohmann::json::array();
    std::map<std::string, std::string> entries;  // entry -> bytes
    for (const auto& a : src.assets) {
        auto bytes = ReadSource(src, hd, a.file);
        if (!bytes) {
            *error = src.folder + ": cannot read " + a.file;
            return false;
        }
        std::string folder = Folder(a.file);
        // Siblings follow the same HD-then-base rule as the asset itself. A base atlas can
        // therefore be paired with an HD texture, and the check sees exactly the pair that will be
        // packed.
        auto sibling = [&](const std::string& rel) { return ReadSource(src, hd, folder + rel); };
        if (auto why = CheckSourceAsset(a, *bytes, sibling)) {
            *error = src.folder + "/" + a.file + ": " + *why;
            return false;
        }
        if (a.type == AssetType::Atlas) {
            // Parsing and dereferencing without tests relies on the check above, which has already
            // found "texture" to be a string and its file to be readable.
            std::string tex = nlohmann::json::parse(*bytes)["texture"].get<std::string>();
            entries[folder + tex] = *sibling(tex);
        }
        // The options go in first so that the name, type and entry set below win over an option
        // with the same key.
        nlohmann::json entry = a.options.is_object() ? a.options : nlohmann::json::object();
        entry["name"] = a.name;
        entry["type"] = AssetTypeName(a.type);
        entry["entry"] = a.file;
        assets.push_back(std::move(entry));
        entries[a.file] = std::move(*bytes);
    }
    nlohmann::json manifest{{"format", AssetBundle::kFormat}, {"kind", "assets"}, {"name", src.name},
                            {"keys", keys},                  {"dependencies", src.dependencies}, {"assets", assets}};
    if (hd) manifest["variant"] = "hd";
    auto zip = ZipWriter::Create(outFile);
    // Once ok is false, the && chain skips the remaining adds and the close.
    bool ok = zip && zip->Add(AssetBundle::kManifestEntry, manifest.dump(1));
    for (auto& [name, bytes] : entries) ok = ok && zip->Add(name, std::move(bytes));
    ok = ok && zip->Close();
    if (!ok) *error = "cannot write " + outFile;
    return ok;
}

BundleBuildResult BuildAssetBundles(const std::string& sourceRoot, const std::string& outDataFolder,
                                    const std::string& keys) {
    BundleBuildResult r;
    std::vector<BundleSource> sources;
    if (!fs::is_directory(sourceRoot)) {
        r.error = sourceRoot + " is not a folder";
        return r;
    }
    if (!Discover(sourceRoot, sources, &r.error) || !CheckGraph(sources, &r.error)) return r;
    // Ordering by bundle name instead of folder path fixes the build order and the order of names
    // in the table's lists.
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    fs::path out = fs::path(outDataFolder) / "Resources";
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        r.error = "cannot create " + out.string() + ": " + ec.message();
        return r;
    }
    // Every bundle goes to a temporary file first and they are renamed together at the end, so a
    // source that fails its check leaves the previous build as it was.
    std::vector<std::string> temps;
    // Names already renamed or never created are passed over, because this form of remove reports
    // through the error code instead of throwing. It overwrites ec, so a caller must put ec's
    // message into r.error first. Clearing the list keeps a failed result from naming bundles as
    // written.
    auto discard = [&] {
        for (const auto& t : temps) fs::remove(out / t, ec);
        r.written.clear();
        return r;
    };
    nlohmann::json table{{"ResInfo", nlohmann::json::object()}};
    for (const char* list : kBundleKindLists) table[list] = nlohmann::json::array();
    for (const auto& s : sources) {
        for (bool hd : {false, true}) {
            if (hd && s.hdFolder.empty()) continue;
            std::string file = s.name + (hd ? "_hd" : "");
            // Recorded before the write, so that a partly written file is also removed on failure.
            temps.push_back(file + ".tmp");
            if (!WriteAssetBundle(s, hd, (out / temps.back()).string(), keys, &r.error)) return discard();
            r.written.push_back(file);
        }
        nlohmann::json sub = nlohmann::json::array();
        for (const auto& a : s.assets) sub.push_back(a.name);
        // Both variants share this one entry under the base name; the "_hd" file gets none of its
        // own.
        table["ResInfo"][s.name] = {{"AssetName", s.name}, {"SubAsset", sub}, {"DependenciesAsset", s.dependencies}};
        for (const auto& list : InferLists(s)) table[list].push_back(s.name);
    }
    for (const auto& file : r.written) {
        fs::rename(out / (file + ".tmp"), out / file, ec);
        if (ec) {
            r.error = "cannot write " + (out / file).string() + ": " + ec.message();
            return discard();
        }
    }
    // The table is replaced only after every bundle has its final name, so a new table does not
    // list bundles still waiting to be renamed.
    if (!WriteWhole(fs::path(outDataFolder) / "assetBundle.txt", table.dump(1))) {
        r.error = "cannot write " + (fs::path(outDataFolder) / "assetBundle.txt").string();
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace quendra
