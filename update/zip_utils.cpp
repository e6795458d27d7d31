// ZipUtils over libzip.
#include "update/zip_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "update/zip_input_source.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

constexpr const char* kZipFileTag = "[ZipUtility.ZipFile]: ";
constexpr const char* kZipDirectoryTag = "[ZipUtility.ZipDirectory]: ";
// Same text as the tag in the unpacker, so a file that cannot be opened is logged like any other
// unpacking failure.
constexpr const char* kUnzipTag = "[ZipUtility.UnzipFile]: ";

std::string LastComponent(const std::string& path) {
    // Trailing separators go first, because filename() of "assets/ui/" is empty while that of
    // "assets/ui" is "ui". The loop stops at one character, so "/" is not emptied.
    std::string p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return fs::path(p).filename().string();
}

// An empty parent adds no slash: "" and "ui" give "ui", while "ui" and "icons" give "ui/icons".
std::string Combine(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// A folder's files or subfolders, sorted by name so archives are reproducible.
std::vector<fs::path> Children(const fs::path& folder, bool folders, std::error_code& ec) {
    std::vector<fs::path> out;
    // A failure to open or step through the folder ends the loop with ec set and a partial list,
    // so callers must check ec before using the result.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The type check has its own error code: an entry whose type cannot be read is left out
        // and does not end the listing.
        std::error_code typeEc;
        bool isFolder = it->is_directory(typeEc);
        if (folders ? isFolder : (!isFolder && it->is_regular_file(typeEc))) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Finished(ZipUtils::UnzipCallback* callback, bool result) {
    if (callback) callback->OnFinished(result);
    return result;
}

// The hooks hold the raw callback pointer, which is sound because UnpackArchive runs them before
// it returns. Without a callback they stay empty and every entry is unpacked.
bool Unzip(ZipInputSource& source, const std::string& label, const std::string& outputPath,
           const std::string& password, ZipUtils::UnzipCallback* callback) {
    ZipUnpackHooks hooks;
    hooks.bufferSize = ZipUtils::kUnzipBufferSize;
    if (callback) {
        hooks.pre = [callback](const ZipEntryInfo& e) { return callback->OnPreUnzip(e); };
        hooks.post = [callback](const ZipEntryInfo& e) { callback->OnPostUnzip(e); };
    }
    return UnpackArchive(source, label, outputPath, password, hooks);
}

}  // namespace

// Adds the paths in order and stops at the first failure. An empty list is no failure: Close()
// then writes an empty archive.
bool ZipUtils::Zip(const std::vector<std::string>& paths, const std::string& outputPathName,
                   const std::string& password, ZipCallback* callback) {
    auto finished = [&](bool result) {
        if (callback) callback->OnFinished(result);
        return result;
    };
    if (outputPathName.empty()) return finished(false);
    std::string error;
    auto out = ZipOutputStream::Open(outputPathName, password, error);
    if (!out) {
        Log::Error(kZipFileTag + error);
        return finished(false);
    }
    bool ok = true;
    for (const std::string& path : paths) {
        std::error_code ec;
        // The error code overloads return false for a missing path instead of throwing, so it
        // falls through to the last branch.
        if (fs::is_directory(path, ec)) {
            ok = ZipDirectory(path, "", *out, callback);
        } else if (fs::is_regular_file(path, ec)) {
            ok = ZipFile(path, "", *out, callback);
        } else {
            Log::Error(kZipFileTag + path + ": no such file or folder");
            ok = false;
        }
        if (!ok) break;
    }
    // File contents are read only here, so a file that vanished after it was added fails at this
    // point, after its OnPostZip.
    if (ok && !out->Close()) {
        Log::Error(kZipFileTag + out->error());
        ok = false;
    }
    if (!ok) {
        // Whatever was there before is no longer this call's result.
        out.reset();
        std::error_code ec;
        // Runs after the writer is gone. Its error is ignored, since there may be no file to
        // remove.
        fs::remove(outputPathName, ec);
    }
    // OnFinished comes after the clean-up, so the callback sees the final state on disk.
    return finished(ok);
}

bool ZipUtils::ZipFile(const std::string& filePathName, const std::string& parentRelPath,
                       ZipOutputStream& out, ZipCallback* callback) {
    ZipEntry entry;
    // An empty parent gives "/a.txt", and the parent "ui" gives "ui/a.txt". UnpackArchive drops
    // the leading slash again.
    entry.name = parentRelPath + "/" + LastComponent(filePathName);
    // The entry carries the time of packing, not the file's own time.
    entry.time = std::time(nullptr);
    // Leaving a file out counts as success, so its folder goes on. entry.size is still 0 when
    // OnPreZip sees it.
    if (callback && !callback->OnPreZip(entry)) return true;
    std::error_code ec;
    entry.size = fs::file_size(filePathName, ec);
    if (ec) {
        Log::Error(kZipFileTag + filePathName + ": " + ec.message());
        return false;
    }
    if (!out.AddFile(entry, filePathName)) {
        Log::Error(kZipFileTag + out.error());
        return false;
    }
    if (callback) callback->OnPostZip(entry);
    return true;
}

// Writes the folder's own entry, then its files, then its subfolders by recursion. For "data/ui"
// with an empty parent the entry is "ui/" and a file in it "ui/a.txt"; the path above the folder
// is not stored.
bool ZipUtils::ZipDirectory(const std::string& path, const std::string& parentRelPath, ZipOutputStream& out,
                            ZipCallback* callback) {
    const std::string name = LastComponent(path);
    ZipEntry entry;
    // The final slash is what UnpackArchive recognises a folder by.
    entry.name = Combine(parentRelPath, name) + "/";
    entry.time = std::time(nullptr);
    entry.isDirectory = true;
    // A refusal leaves out the whole subtree, since nothing below is visited.
    if (callback && !callback->OnPreZip(entry)) return true;
    if (!out.AddDirectory(entry)) {
        Log::Error(kZipDirectoryTag + out.error());
        return false;
    }
    const std::string childParent = Combine(parentRelPath, name);
    std::error_code ec;
    auto files = Children(path, false, ec);
    // The second listing is skipped after a failed first one, so that its error is not
    // overwritten.
    auto folders = ec ? std::vector<fs::path>{} : Children(path, true, ec);
    if (ec) {
        Log::Error(kZipDirectoryTag + path + ": " + ec.message());
        return false;
    }
    for (const fs::path& file : files) {
        // A file that cannot be added fails its folder: an archive missing it is not a result.
        if (!ZipFile(file.string(), childParent, out, callback)) return false;
    }
    for (const fs::path& folder : folders)
        if (!ZipDirectory(folder.string(), childParent, out, callback)) return false;
    // Comes after everything below the folder, so nested folders report before their parent.
    if (callback) callback->OnPostZip(entry);
    return true;
}

bool ZipUtils::UnzipFile(const std::string& filePathName, const std::string& outputPath,
                         const std::string& password, UnzipCallback* callback) {
    if (filePathName.empty() || outputPath.empty()) return Finished(callback, false);
    std::ifstream in(filePathName, std::ios::binary);
    if (!in) {
        Log::Error(kUnzipTag + filePathName + ": cannot open the archive: " + std::strerror(errno));
        return Finished(callback, false);
    }
    // Declared after the stream it reads from, so it is destroyed first.
    ZipInputSource source(in);
    return Finished(callback, Unzip(source, filePathName, outputPath, password, callback));
}

bool ZipUtils::UnzipFile(std::span<const std::byte> fileBytes, const std::string& outputPath,
                         const std::string& password, UnzipCallback* callback) {
    if (outputPath.empty()) return Finished(callback, false);
    ZipInputSource source(fileBytes);
    // There is no file name to log, so a fixed label stands in for it.
    return Finished(callback, Unzip(source, "<bytes>", outputPath, password, callback));
}

// Unpacks from the stream's current position, so an archive may follow other data. The stream
// stays the caller's and is not closed; its position afterwards is wherever libzip last read.
bool ZipUtils::UnzipFile(std::istream* inputStream, const std::string& outputPath, const std::string& password,
                         UnzipCallback* callback) {
    if (!inputStream || outputPath.empty()) return Finished(callback, false);
    ZipInputSource source(*inputStream);
    return Finished(callback, Unzip(source, "<stream>", outputPath, password, callback));
}

}  // namespace quendra
