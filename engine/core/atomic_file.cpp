// Whole-file replacement: temp file, fsync, rename, fsync of the folder.
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <set>
#include <fstream>
#include <sstream>
#include <utility>

namespace quendra {
namespace {
// Replaces whole files by filling a second file and giving it the target's name. AtomicFileWriter
// goes through Open, one or more calls of Write, then Commit, with fd_ telling whether a file is
// open. The bytes go to an unnamed file or to temp_; unnamed_ records which, because it decides
// how Discard cleans up and how Commit names the result. A failed step returns its message in a
// FileWriteResult. SyncFiles makes a batch of deferred commits durable, and WriteFileAtomically
// runs the whole sequence for one file.
std::string Why(const std::string& what, int err) { return what + ": " + std::strerror(err); }
}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path, std::string suffix)
    : path_(std::move(path)), temp_(path_ + suffix) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

FileWriteResult AtomicFileWriter::Fail(const std::string& what, int err) {
    Discard();
    return {Why(what, err)};
}

void AtomicFileWriter::Discard() {
    // Commit leaves fd_ at -1, so the destructor that follows it, or a second Discard, removes
    // nothing.
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    // An unnamed file vanishes when its descriptor closes, so only the named one is unlinked. The
    // exchange also resets the flag for the next Open.
    if (!std::exchange(unnamed_, false)) ::unlink(temp_.c_str());
}

namespace {
std::string Folder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}
// Naming an unnamed file goes through /proc (the direct way needs a privilege).
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}
}  // namespace

UnnamedFile UnnamedFile::In(const std::string& folder) {
    UnnamedFile file;
    if (!CanNameUnnamedFiles()) return file;
    file.fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (file.fd_ >= 0) file.folder_ = folder;
    return file;
}

UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), folder_(std::move(other.folder_)) {}

UnnamedFile& UnnamedFile::operator=(UnnamedFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first; its descriptor would leak once fd_ is overwritten.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
    }
    return *this;
}

UnnamedFile::~UnnamedFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Must run while fd_ is open, since the /proc path reaches the file through that descriptor.
// linkat does not replace an existing name: with no target yet, one link is enough, while EEXIST
// sends the file through temp_ and a rename.
FileWriteResult AtomicFileWriter::Link() {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
    if (errno != EEXIST) return {Why("cannot name " + path_, errno)};
    // An old file stays whole until the rename replaces it.
    if (::unlink(temp_.c_str()) != 0 && errno != ENOENT) return {Why("cannot remove the stale " + temp_, errno)};
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return {Why("cannot name " + temp_, errno)};
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        // Saved first, because the unlink below may change errno before the message is built.
        const int err = errno;
        ::unlink(temp_.c_str());
        return {Why("cannot replace " + path_, err)};
    }
    return {};
}

FileWriteResult AtomicFileWriter::Open() {
    Discard();
    if (path_.empty()) return {"cannot write a file without a name"};
    // Folders are compared as text, so "data" and "./data" differ and the offer stays unused. On a
    // match the descriptor moves to fd_ and offered_ turns invalid, which leaves a single owner to
    // close it.
    if (unnamedWanted_ && offered_.valid() && offered_.folder() == Folder(path_)) {
        fd_ = std::exchange(offered_.fd_, -1);
        unnamed_ = true;
        return {};
    }
    if (unnamedWanted_ && CanNameUnnamedFiles()) {
        fd_ = ::open(Folder(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            unnamed_ = true;
            return {};
        }
        // Not every file system has them: the named temp file below.
    }
    // A temp file left by a kill is stale; a link planted in its place must not be followed.
    if (::unlink(temp_.c_str()) != 0 && errno != ENOENT) return {Why("cannot remove the stale " + temp_, errno)};
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) return {Why("cannot create " + temp_, errno)};
    return {};
}

FileWriteResult AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) return {"nothing is open to write " + path_};
    size_t off = 0;
    // One write may take only part of the bytes: if 4096 of 10000 are taken, the next call starts
    // at offset 4096 with 5904 left. An interrupted call is repeated from the same offset.
    while (off < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("cannot write " + temp_, errno);
        }
        off += static_cast<size_t>(n);
    }
    return {};
}

FileWriteResult AtomicFileWriter::Commit(Durability durability) {
    if (fd_ < 0) return {"nothing is open to write " + path_};
    const bool sync = durability == Durability::Synced;
    // The contents are synced before the file takes the target's name; in the other order a power
    // cut could leave that name on incomplete bytes.
    if (sync && ::fsync(fd_) != 0) return Fail("cannot sync " + temp_, errno);
    if (unnamed_) {
        FileWriteResult linked = Link();
        const int closed = ::close(fd_);
        const int closeErr = errno;
        fd_ = -1;
        unnamed_ = false;
        if (!linked) return linked;
        if (closed != 0) return {Why("cannot close " + path_, closeErr)};
        return sync ? SyncFolder() : FileWriteResult{};
    }
    // Some file systems report a failed write only at close.
    const int closed = ::close(fd_);
    const int closeErr = errno;
    fd_ = -1;
    if (closed != 0) {
        ::unlink(temp_.c_str());
        return {Why("cannot close " + temp_, closeErr)};
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp_.c_str());
        return {Why("cannot replace " + path_, err)};
    }
    if (!sync) return {};
    return SyncFolder();
}

FileWriteResult AtomicFileWriter::SyncFolder() {
    // Without this the rename itself may not survive a power cut.
    const std::string dir = Folder(path_);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return {Why(path_ + " is replaced, but its folder cannot be opened to sync it", errno)};
    if (::fsync(dfd) != 0) {
        const int err = errno;
        ::close(dfd);
        return {Why(path_ + " is replaced, but its folder cannot be synced", err)};
    }
    ::close(dfd);
    return {};
}

namespace {
FileWriteResult SyncOne(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return {Why("cannot open " + path + " to sync it", errno)};
    const int synced = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (synced != 0) return {Why("cannot sync " + path, err)};
    return {};
}
}  // namespace

FileWriteResult SyncFiles(const std::vector<std::string>& paths) {
    std::set<std::string> folders;
    for (const auto& path : paths) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        folders.insert(parent.empty() ? "." : parent.string());
    }
    // Syncs in flight together share one journal commit; one after another, each waits for its own.
    std::atomic<size_t> next{0};
    std::mutex mutex;
    FileWriteResult failed;
    auto work = [&] {
        // The atomic counter hands each index to one thread, and a thread stops at its first index
        // past the end. A failed sync doesn't stop the rest; the first failure recorded is the one
        // returned.
        for (size_t i; (i = next++) < paths.size();) {
            if (auto r = SyncOne(paths[i], O_RDONLY); !r) {
                std::lock_guard lock(mutex);
                if (failed.ok()) failed = r;
            }
        }
    };
    // The calling thread works too, so small batches start no helpers: 15 paths give 0, 100 give 6
    // (7 threads in all), and the cap of 31 is reached at 496 paths.
    const size_t helpers = std::min<size_t>(31, paths.size() / 16);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    if (!failed) return failed;
    // The set dropped duplicates, so each folder is synced at most once, and only after all the
    // files succeeded.
    for (const auto& folder : folders)
        if (auto r = SyncOne(folder, O_RDONLY | O_DIRECTORY); !r) return r;
    return {};
}

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    if (auto r = writer.Open(); !r) return r;
    if (auto r = writer.Write(bytes); !r) return r;
    return writer.Commit();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quendra
