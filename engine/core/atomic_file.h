// Replacing a whole file so that a crash, a full disk or a kill leaves the old file or the new
// one at the target, never a mix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendra {

struct FileWriteResult {
    std::string error;  // empty when the step worked
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Streams the new bytes into "<path><suffix>" beside the target; Commit syncs that file, renames
// it over `path` and syncs the folder. Discard (or destruction before a commit) removes the temp
// file and leaves the target as it was. The target's folder must exist. Other names of the old
// file (hard links) keep the old bytes. One writer per target; not shared between threads.
// A file without a name, made in a folder ahead of the writer that will fill it (so its making
// is off the writer's path). Closed, it is gone.
class UnnamedFile {
public:
    // Invalid where the file system cannot make one.
    static UnnamedFile In(const std::string& folder);
    UnnamedFile() = default;
    UnnamedFile(UnnamedFile&& other) noexcept;
    UnnamedFile& operator=(UnnamedFile&& other) noexcept;
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;
    ~UnnamedFile();
    bool valid() const { return fd_ >= 0; }
    const std::string& folder() const { return folder_; }

private:
    friend class AtomicFileWriter;
    int fd_ = -1;
    std::string folder_;
};

class AtomicFileWriter {
public:
    // Deferred skips both syncs: a batch of files is made durable at once by SyncFiles before
    // anything that vouches for them (a list of digests) is written.
    enum class Durability { Synced, Deferred };

    explicit AtomicFileWriter(std::string path, std::string suffix = ".tmp");
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Before Open: the bytes go to a file without a name until the commit gives it the target's
    // (one folder entry written instead of three; nothing is left behind by a kill). Where the
    // file system cannot do that, the named temp file is used as before.
    void UseUnnamedTemp() { unnamedWanted_ = true; }
    // With UseUnnamedTemp, before Open: Open takes `file` instead of making one when it lies in
    // the target's folder.
    void Offer(UnnamedFile file) { offered_ = std::move(file); }

    // Creates the temp file; a stale one (from a kill) is replaced, a link in its place is not
    // followed.
    [[nodiscard]] FileWriteResult Open();
    [[nodiscard]] FileWriteResult Write(std::string_view bytes);
    // After a failed commit nothing is left but the old target (or, when only the folder sync
    // failed, the new one in place).
    [[nodiscard]] FileWriteResult Commit(Durability durability = Durability::Synced);
    void Discard();

    const std::string& path() const { return path_; }
    // The named temp file (unused while the temp file has no name).
    const std::string& tempPath() const { return temp_; }
    // Between a successful Open and the Commit or Discard (a failed Write discards).
    bool isOpen() const { return fd_ >= 0; }

private:
    FileWriteResult Fail(const std::string& what, int err);
    // Names the unnamed temp file: the target when there is none yet, else the temp name.
    FileWriteResult Link();
    FileWriteResult SyncFolder();
    std::string path_, temp_;
    int fd_ = -1;
    bool unnamedWanted_ = false;
    bool unnamed_ = false;  // fd_ is a file without a name
    UnnamedFile offered_;
};

// The whole of `bytes` through an AtomicFileWriter with suffix ".tmp".
[[nodiscard]] FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// The files and their folders reach the disk (after Deferred commits). One journal commit
// usually carries the whole batch, so the later syncs find little left to do.
[[nodiscard]] FileWriteResult SyncFiles(const std::vector<std::string>& paths);

// The file's bytes; empty when it is missing or unreadable (callers that must tell those apart
// check existence first).
std::string ReadWholeFile(const std::string& path);

}  // namespace quendra
