// Whole-file replacement: temp file, fsync, rename, fsync of the folder.
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quendra {
namespace {

std::string Why(const std::string& what, int err) { return what + ": " + std::strerror(err); }

bool WriteAll(int fd, std::string_view data, int& err) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return {"cannot write a file without a name"};
    const std::string tmp = path + ".tmp";
    // A temp file left by a kill is stale; a link planted in its place must not be followed.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return {Why("cannot remove the stale " + tmp, errno)};
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return {Why("cannot create " + tmp, errno)};
    auto fail = [&](const std::string& what, int err) {
        ::unlink(tmp.c_str());
        return FileWriteResult{Why(what, err)};
    };
    int err = 0;
    if (!WriteAll(fd, bytes, err)) {
        ::close(fd);
        return fail("cannot write " + tmp, err);
    }
    if (::fsync(fd) != 0) {
        err = errno;
        ::close(fd);
        return fail("cannot sync " + tmp, err);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) return fail("cannot close " + tmp, errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, errno);

    // Without this the rename itself may not survive a power cut.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string dir = parent.empty() ? "." : parent.string();
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return {Why(path + " is replaced, but its folder cannot be opened to sync it", errno)};
    if (::fsync(dfd) != 0) {
        err = errno;
        ::close(dfd);
        return {Why(path + " is replaced, but its folder cannot be synced", err)};
    }
    ::close(dfd);
    return {};
}

}  // namespace quendra
