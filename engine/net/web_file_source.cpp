// file:// and jar:file://<zip or folder>!/<entry> sources, read on the loader's file thread.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/zip_reader.h"
#include "engine/net/web_request_access.h"

namespace quendra {
namespace {

namespace fs = std::filesystem;
using Access = WebRequestAccess;

// Used when the request sets no positive buffer size, so the chunk is above zero, as the loops
// below need in order to advance.
constexpr size_t kDefaultChunk = 65536;

// The package is read entry by entry; reopening its central directory for each would dominate.
struct ZipCache {
    std::string path;
    fs::file_time_type mtime;
    std::uintmax_t size = 0;
    std::unique_ptr<ZipReader> reader;

    // Returns the reader for p, or null when the file cannot be examined or opened as an archive.
    // The cache owns the reader, and a later call that replaces it ends the old pointer's life, so
    // use the result before opening another archive.
    const ZipReader* Open(const std::string& p) {
        std::error_code ec;
        auto t = fs::last_write_time(p, ec);
        auto s = fs::file_size(p, ec);
        if (ec) return nullptr;
        // Time and size are compared as well as the path, so an archive rewritten in place is
        // reopened. A failed open leaves reader null and is tried again on the next call.
        if (!reader || path != p || mtime != t || size != s) {
            reader = ZipReader::Open(p, false);
            path = p;
            mtime = t;
            size = s;
        }
        return reader.get();
    }
};

ZipCache& Cache() {
    thread_local ZipCache cache;  // file thread only
    return cache;
}

// Folds the case of s but not of prefix, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Ends the request with FileError and code 0, even when a read fails after the 200 head was
// delivered. Callers return straight after it, so a request is finished once.
void Fail(WebRequest& r, std::string why) { Access::Finish(r, WebStatus::FileError, 0, std::move(why)); }

// Delivers bytes held in memory, chunk by chunk so a stream sink sees reads of its size.
void ServeBytes(WebRequest& r, const std::string& bytes, size_t chunk) {
    if (!Access::DeliverResponse(r, 200, static_cast<std::int64_t>(bytes.size()))) {
        Access::Finish(r, WebStatus::RequestCanceled, 200, "the receiver refused the response");
        return;
    }
    // With chunks of 65536, 150000 bytes arrive as 65536, 65536 and 18928. Empty content skips the
    // loop and still succeeds, after its response head. The abort flag is looked at before each
    // piece, so a cancel takes effect within one chunk.
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        if (Access::AbortRequested(r)) return Access::Finish(r, WebStatus::RequestCanceled, 200, "aborted");
        if (!Access::DeliverData(r, std::string_view(bytes).substr(at, chunk))) {
            return Access::Finish(r, WebStatus::RequestCanceled, 200, "the receiver refused the response");
        }
    }
    Access::Finish(r, WebStatus::Success, 200, {});
}

void ServePlainFile(WebRequest& r, const std::string& path, size_t chunk) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return Fail(r, "file not found: " + path);
    // The deleter closes the file on every return below, including aborts and refusals.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return Fail(r, "cannot open " + path);
    auto size = fs::file_size(path, ec);
    // A length of -1 tells the receiver that the size could not be found; reading goes on
    // regardless.
    if (!Access::DeliverResponse(r, 200, ec ? -1 : static_cast<std::int64_t>(size))) {
        return Access::Finish(r, WebStatus::RequestCanceled, 200, "the receiver refused the response");
    }
    std::string buffer(chunk, '\0');
    for (;;) {
        if (Access::AbortRequested(r)) return Access::Finish(r, WebStatus::RequestCanceled, 200, "aborted");
        size_t n = std::fread(buffer.data(), 1, buffer.size(), f.get());
        if (n > 0 && !Access::DeliverData(r, std::string_view(buffer.data(), n))) {
            return Access::Finish(r, WebStatus::RequestCanceled, 200, "the receiver refused the response");
        }
        // fread comes up short at the end of the file or on an error, and ferror below tells
        // which. A file that is an exact multiple of the chunk takes one more read, which returns
        // 0 bytes.
        if (n < buffer.size()) break;
    }
    if (std::ferror(f.get())) return Fail(r, "read error in " + path);
    Access::Finish(r, WebStatus::Success, 200, {});
}

// An entry below a folder container must stay below it.
std::optional<std::string> InsideFolder(const std::string& folder, const std::string& entry) {
    fs::path rel = fs::path(entry).lexically_normal();
    // The path is normalised first, so a climb hidden in the middle shows at the front:
    // "a/../../x" becomes "../x" and is refused, while "a/../b" becomes "b" and passes.
    if (rel.is_absolute() || rel.empty() || *rel.begin() == "..") return std::nullopt;
    return (fs::path(folder) / rel).string();
}

}  // namespace

void ServeFileRequest(WebRequest& r) {
    if (Access::AbortRequested(r)) return Access::Finish(r, WebStatus::RequestCanceled, 0, "aborted");
    const auto& o = Access::Options(r);
    size_t chunk = o.receiveBufferSize > 0 ? static_cast<size_t>(o.receiveBufferSize) : kDefaultChunk;
    const std::string& url = r.url();

    if (StartsWithNoCase(url, "file://")) return ServePlainFile(r, url.substr(7), chunk);

    // jar:file://<container>!/<entry>
    std::string rest = url.substr(11);
    size_t bang = rest.find("!/");
    if (bang == std::string::npos) return Fail(r, "jar address without \"!/\": " + url);
    std::string container = rest.substr(0, bang);
    std::string entry = rest.substr(bang + 2);
    std::error_code ec;
    // A folder can stand in for the archive under the same address form; its entries are then
    // streamed from disk as plain files.
    if (fs::is_directory(container, ec)) {
        auto path = InsideFolder(container, entry);
        if (!path) return Fail(r, "entry outside its folder: " + entry);
        return ServePlainFile(r, *path, chunk);
    }
    const ZipReader* zip = Cache().Open(container);
    if (!zip) return Fail(r, "cannot open archive " + container);
    // The entry is read whole into memory, so the buffer size affects how it is handed over and
    // not how much is held.
    auto bytes = zip->Read(entry);
    if (!bytes) return Fail(r, "no entry " + entry + " in " + container);
    ServeBytes(r, *bytes, chunk);
}

}  // namespace quendra
