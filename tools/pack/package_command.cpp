// `package`: the application package, an .apk (ZIP) or a folder, holding "builtin/" (built-in
// resources) and the packaged content ("assets/" in an .apk, "StreamingAssets/" in a folder).
#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/core/zip_writer.h"
#include "tools/pack/pack_commands.h"

namespace quendra::pack {
namespace fs = std::filesystem;
namespace {

std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> out;  // sorted: packages are reproducible
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = e.path().string();
    return out;
}

bool CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "quendra-pack: cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

int Package(const std::vector<std::string>& args) {
    std::string builtin, out, data;
    for (size_t i = 0; i < args.size(); ++i) {
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        bool ok = true;
        if (args[i] == "--builtin") ok = next(builtin);
        else if (args[i] == "--out") ok = next(out);
        else if (args[i] == "--data") ok = next(data);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "quendra-pack package: bad argument %s\n%s", args[i].c_str(), Usage());
            return 2;
        }
    }
    if (builtin.empty() || out.empty() || !fs::is_directory(builtin) || (!data.empty() && !fs::is_directory(data))) {
        std::fprintf(stderr, "quendra-pack package: --builtin (and --data when given) must be folders, --out is required\n");
        return 2;
    }
    bool apk = fs::path(out).extension() == ".apk";
    if (!apk) {
        std::error_code ec;
        fs::remove_all(out, ec);
        bool ok = CopyTree(builtin, fs::path(out) / "builtin");
        if (!data.empty()) ok = ok && CopyTree(data, fs::path(out) / "StreamingAssets");
        return ok ? 0 : 1;
    }
    if (fs::path(out).has_parent_path()) fs::create_directories(fs::path(out).parent_path());
    std::string tmp = out + ".tmp";
    auto zip = ZipWriter::Create(tmp);
    if (!zip) return 1;
    for (auto& [rel, file] : Files(builtin))
        if (!zip->AddFile("builtin/" + rel, file)) return 1;
    if (!data.empty())
        for (auto& [rel, file] : Files(data))
            if (!zip->AddFile("assets/" + rel, file)) return 1;
    if (!zip->Close()) return 1;
    fs::rename(tmp, out);
    std::printf("quendra-pack: wrote %s\n", out.c_str());
    return 0;
}

}  // namespace quendra::pack
