// `package`: the application package, an .apk (ZIP) or a folder, holding "builtin/" (built-in
// resources) and, with --data, the packaged content ("assets/" in an .apk, "StreamingAssets/" in
// a folder) that the first-run extraction installs: the five list files and the archives named
// in "zip.txt", encrypted with the archive password.
#include <cstdio>
#include <filesystem>
#include <map>

#include "framework/app_const.h"
#include "tools/pack/content_archives.h"
#include "tools/pack/pack_commands.h"
#include "update/archive_password.h"
#include "update/zip_output_stream.h"

namespace quendra::pack {
namespace fs = std::filesystem;
namespace {

// Package parses its options and settles the archive password before it deletes or writes
// anything, then builds one of two layouts. For a folder it copies the built-in tree and lets
// WriteContent write straight into StreamingAssets. For an .apk, WriteContent fills a staging
// folder first, and WriteApk zips that together with the built-in files. ChoosePassword,
// WriteContent and WriteApk return exit statuses, which Package passes on unchanged.
constexpr const char* kDeployResource = "QuendraDeploy";

// Of the list files the extraction copies first, these two describe the package and are written
// here; the others are content, copied from the data folder beside the archives.
bool Generated(const std::string& list) { return list == "files.txt" || list == "zip.txt"; }

// True for list files that travel as plain copies. WriteContent uses it to keep them out of the
// archives, so they aren't shipped twice.
bool IsCopiedList(const std::string& path) {
    for (const std::string& name : AppConst::CopyFiles)
        if (name == path && !Generated(name)) return true;
    return false;
}

// Maps each relative path, with forward slashes on every platform, to the path to read from. The
// keys serve directly as ZIP entry names once a prefix is added.
std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> out;  // sorted: packages are reproducible
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = e.path().string();
    return out;
}

bool CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    // On success this call clears ec, so the result reflects the copy and not the folder creation
    // before it.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "quendra-pack: cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
    return !ec;
}

// The built-in deployment settings the shell will read, if the built-in resources hold them.
std::optional<fs::path> BuiltinDeploy(const fs::path& builtin) {
    std::error_code ec;
    // Looks at the top level only and ignores the extension: QuendraDeploy.json and
    // QuendraDeploy.txt both match, while QuendraDeploy.old.json has the stem "QuendraDeploy.old"
    // and doesn't. A folder that can't be opened yields no entries, hence no settings.
    for (auto& e : fs::directory_iterator(builtin, ec))
        if (e.is_regular_file() && e.path().stem() == kDeployResource) return e.path();
    return std::nullopt;
}

// The password the archives are encrypted with must be the one the shell unpacks them with:
// the --deploy file's, else the built-in settings', else the default. Returns 0 or an exit status.
int ChoosePassword(const fs::path& builtin, const DeployOption& deploy, std::string& password, bool& embed) {
    auto existing = BuiltinDeploy(builtin);
    // The --deploy file is put into the package only when the built-in resources bring no settings
    // of their own; existing ones are never overwritten.
    embed = !deploy.file.empty() && !existing;
    password = deploy.archivePassword;
    if (!existing) return 0;
    auto text = ReadText(*existing);
    // Parse only reads the text and installs nothing, so the packer's own current password is
    // unaffected.
    auto parsed = text ? ArchivePassword::Parse(*text) : ArchivePasswordResult{std::nullopt, "cannot be read"};
    if (!parsed) {
        std::fprintf(stderr, "quendra-pack package: %s: %s\n", existing->c_str(), parsed.error.c_str());
        return 2;
    }
    // Settings without a password entry parse to the default, so a --deploy file with a custom
    // password conflicts with them too. The message names the two files but not the passwords.
    if (!deploy.file.empty() && *parsed.password != deploy.archivePassword) {
        std::fprintf(stderr,
                     "quendra-pack package: the archive password of %s differs from that of --deploy %s;"
                     " the shell could not unpack the archives\n",
                     existing->c_str(), deploy.file.c_str());
        return 2;
    }
    password = *parsed.password;
    return 0;
}

// Writes the packaged content of `data` into `folder`; 0 or an exit status.
int WriteContent(const fs::path& data, const fs::path& folder, const std::string& password) {
    auto content = ListContent(data);
    if (!content) return 1;
    std::vector<ContentFile> archived;
    for (const ContentFile& f : *content)
        if (!IsCopiedList(f.path)) archived.push_back(f);
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const std::string& name : AppConst::CopyFiles) {
        if (Generated(name)) continue;
        // A missing list is bad input, status 2, whereas a failed copy is status 1.
        if (!FindContent(*content, name)) {
            std::fprintf(stderr, "quendra-pack package: %s has no %s\n", data.c_str(), name.c_str());
            return 2;
        }
        fs::copy_file(data / name, folder / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "quendra-pack: cannot copy %s: %s\n", name.c_str(), ec.message().c_str());
            return 1;
        }
    }
    auto archives = WriteArchives(archived, folder, password);
    if (!archives) return 1;
    std::string zipList;
    // The separator goes before every name but the first: two archives a and b give "a\nb".
    for (const std::string& name : *archives) zipList += (zipList.empty() ? "" : "\n") + name;
    // files.txt is built from all the content, including the lists copied beside the archives, not
    // just from what was archived.
    if (!WriteText(folder / "files.txt", FilesList(*content)) || !WriteText(folder / "zip.txt", zipList)) return 1;
    std::printf("quendra-pack: %zu content files in %zu archives\n", archived.size(), archives->size());
    return 0;
}

int WriteApk(const std::string& out, const fs::path& builtin, const std::optional<fs::path>& content,
             const std::optional<std::string>& deployFile) {
    std::error_code ec;
    if (fs::path(out).has_parent_path()) fs::create_directories(fs::path(out).parent_path(), ec);
    // Building under a temporary name means an existing package is replaced only by a finished
    // one; a failure before the rename leaves it as it was.
    std::string tmp = out + ".tmp";
    std::string error;
    auto zip = ZipOutputStream::Open(tmp, "", error);
    if (!zip) {
        std::fprintf(stderr, "quendra-pack: %s\n", error.c_str());
        return 1;
    }
    const std::time_t now = std::time(nullptr);
    bool ok = true;
    auto add = [&](const std::string& entry, const std::string& file) {
        // ok is shared by all calls, so after the first failure the remaining files are skipped
        // and Close isn't called.
        ok = ok && zip->AddFile({entry, now, fs::file_size(file, ec), false}, file);
    };
    for (auto& [rel, file] : Files(builtin)) add("builtin/" + rel, file);
    // This can't collide with an entry from the loop above, because deployFile is set only when no
    // built-in settings file was found.
    if (deployFile) add(std::string("builtin/") + kDeployResource + ".json", *deployFile);
    if (content)
        for (auto& [rel, file] : Files(*content)) add("assets/" + rel, file);
    ok = ok && zip->Close();
    if (!ok) {
        std::fprintf(stderr, "quendra-pack: %s\n", zip->error().c_str());
        return 1;
    }
    fs::rename(tmp, out, ec);
    if (ec) {
        std::fprintf(stderr, "quendra-pack: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("quendra-pack: wrote %s\n", out.c_str());
    return 0;
}

}  // namespace

int Package(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    DeployOption deploy;
    if (!TakeDeployOption(args, deploy)) return 2;
    std::string builtin, out, data;
    for (size_t i = 0; i < args.size(); ++i) {
        // Advances i past the value: "--out app.apk" at i = 0 leaves i at 1 and the loop goes on
        // at 2. If the value is missing, i stays put and the error names the option itself.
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
    std::string password;
    bool embedDeploy = false;
    // Must come before the output folder is removed, so that a password conflict costs nothing.
    if (int status = ChoosePassword(builtin, deploy, password, embedDeploy)) return status;
    std::optional<std::string> deployFile;
    if (embedDeploy) deployFile = deploy.file;

    std::error_code ec;
    // The comparison is case-sensitive; any other ending, or none, means a folder.
    bool apk = fs::path(out).extension() == ".apk";
    if (!apk) {
        // Clears the old output so files dropped from the sources don't linger in the new package.
        fs::remove_all(out, ec);
        if (!CopyTree(builtin, fs::path(out) / "builtin")) return 1;
        if (deployFile) {
            fs::copy_file(*deployFile, fs::path(out) / "builtin" / (std::string(kDeployResource) + ".json"), ec);
            if (ec) {
                std::fprintf(stderr, "quendra-pack: cannot copy %s: %s\n", deployFile->c_str(), ec.message().c_str());
                return 1;
            }
        }
        if (!data.empty()) return WriteContent(data, fs::path(out) / "StreamingAssets", password);
        return 0;
    }
    if (data.empty()) return WriteApk(out, builtin, std::nullopt, deployFile);
    // Staging sits beside the output and is emptied first, since leftovers from an interrupted run
    // would otherwise be zipped as content.
    fs::path staging = out + ".content";
    fs::remove_all(staging, ec);
    int status = WriteContent(data, staging, password);
    if (status == 0) status = WriteApk(out, builtin, staging, deployFile);
    // Runs after success and failure alike; status already holds the result to return.
    fs::remove_all(staging, ec);
    return status;
}

}  // namespace quendra::pack
