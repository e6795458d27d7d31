// DownLoadHelper and the part file shared with the download thread.
#include "update/down_load_helper.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace quendra {

// Carries an HTTP body from the web loader to disk. AsyDownLoad builds a State that the helper and
// the three request hooks share, so the hooks stay valid even if the helper goes first. The
// response hook opens the part file, the data hook appends to it and counts, and the done hook
// renames it into place or deletes it before setting one of two flags. A PartFile that dies
// uncommitted takes its part file with it.
PartFile::~PartFile() { Discard(); }

bool PartFile::Open(std::string& error) {
    // Opening again first closes and deletes the earlier part file, so the handle isn't leaked.
    Discard();
    file_ = std::fopen(part_.c_str(), "wb");
    if (!file_) {
        error = "cannot create " + part_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PartFile::Write(std::string_view bytes, std::string& error) {
    if (!file_) return false;
    // Flushing every piece makes a write error surface here, at the piece that met it, and not
    // first at the close.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
        error = "cannot write " + part_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PartFile::Flush(std::string& error) {
    if (!file_) {
        error = "nothing was written to " + part_;
        return false;
    }
    if (std::fflush(file_) != 0) {
        error = "cannot write " + part_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PartFile::Commit(std::string& error) {
    if (!file_) {
        error = "nothing was written to " + part_;
        return false;
    }
    // fclose gives up the handle even when it reports an error, so file_ is cleared either way. A
    // failed close skips the rename, because the last bytes may not have reached the file.
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    std::error_code ec;
    if (closed) std::filesystem::rename(part_, path_, ec);
    if (!closed || ec) {
        error = "cannot finish " + path_ + (ec ? ": " + ec.message() : "");
        std::filesystem::remove(part_, ec);
        return false;
    }
    return true;
}

void PartFile::Discard() {
    // After a Commit, good or failed, file_ is null, so a later call or the destructor does
    // nothing.
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(part_, ec);
}

// Shared with the transfer's hooks, which run on the loader's thread.
struct DownLoadHelper::State {
    explicit State(std::string path) : file(std::move(path)) {}
    std::atomic<std::int64_t> totalBytes{0};
    std::atomic<std::int64_t> downLoadedBytes{0};
    std::atomic<bool> finish{false};
    std::atomic<bool> failed{false};
    std::string fileName;
    std::string url;
    PartFile file;
};

DownLoadHelper::DownLoadHelper() = default;

DownLoadHelper::~DownLoadHelper() {
    if (request_) request_->Abort();
}

void DownLoadHelper::AsyDownLoad(const std::string& url, const std::string& path, const std::string& fileName) {
    // state_ is never reset, so even a finished or failed helper refuses a second call and keeps
    // the first one's flags and counters.
    if (state_) {
        Log::Error("DownLoadHelper serves one download; " + fileName + " needs a new one");
        return;
    }
    // Always a separator, even after a trailing "/": the doubled one names the same file.
    savePath_ = path + "/" + fileName;
    fileName_ = fileName;
    auto state = std::make_shared<State>(savePath_);
    state->fileName = fileName;
    state->url = url;
    state_ = state;

    WebStreamSink sink;
    sink.onResponse = [state](long status, std::int64_t length) {
        if (status != 200) return false;
        std::string error;
        if (!state->file.Open(error)) {
            Log::Error("download " + state->fileName + ": " + error);
            return false;
        }
        state->totalBytes.store(length);
        return true;
    };
    sink.onData = [state](std::string_view bytes) {
        // A chunk of 2500 bytes is written as 1024, 1024 and 452. The counter moves after each
        // piece, so it covers only bytes already written.
        for (size_t at = 0; at < bytes.size(); at += BufferSize) {
            std::string_view piece = bytes.substr(at, BufferSize);
            std::string error;
            if (!state->file.Write(piece, error)) {
                Log::Error("download " + state->fileName + ": " + error);
                return false;
            }
            state->downLoadedBytes.fetch_add(static_cast<std::int64_t>(piece.size()));
        }
        return true;
    };
    sink.onDone = [state](WebStatus status, long code, const std::string& why) {
        std::string error;
        // If Commit fails it fills in error, and control falls through to the failure steps below.
        if (status == WebStatus::Success && state->file.isOpen() && state->file.Commit(error)) {
            // Logged first, so whoever sees the flag also finds the line.
            Log::Info(state->fileName + ":::: success");
            state->finish.store(true);
            return;
        }
        state->file.Discard();
        if (error.empty()) error = std::string(WebStatusName(status)) + (why.empty() ? "" : ": " + why);
        // A cancel is the owner's own doing (or the process ending): nothing to report.
        if (status != WebStatus::RequestCanceled)
            Log::Error("download failed: " + state->fileName + " from " + state->url + ": " + error);
        state->failed.store(true);
    };

    WebRequestOptions options;
    options.idleTimeoutSeconds = stallTimeoutSeconds;
    options.receiveBufferSize = BufferSize;
    request_ = WebRequest::Stream(url, options, std::move(sink));
}

std::int64_t DownLoadHelper::totalBytes() const { return state_ ? state_->totalBytes.load() : 0; }
std::int64_t DownLoadHelper::downLoadedBytes() const { return state_ ? state_->downLoadedBytes.load() : 0; }
bool DownLoadHelper::isFinish() const { return state_ && state_->finish.load(); }
bool DownLoadHelper::isFailed() const { return state_ && state_->failed.load(); }

float DownLoadHelper::GetProgress() const {
    std::int64_t total = totalBytes();
    if (total == 0) return 0;
    return std::min(1.0f, static_cast<float>(static_cast<double>(downLoadedBytes()) / static_cast<double>(total)));
}

float DownLoadHelper::GetFileLengthM() const { return static_cast<float>(static_cast<double>(totalBytes()) / 1000000.0); }

float DownLoadHelper::GetDownLoadLengthM() const {
    std::int64_t total = totalBytes();
    if (total == 0) return 0;
    // With 5,000,000 bytes declared and 2,500,000 received this is 0.5 × 5,000,000 / 1,000,000 =
    // 2.5. The cap in GetProgress keeps the result from passing the declared length.
    return static_cast<float>(GetProgress() * static_cast<double>(total) / 1000000.0);
}

}  // namespace quendra
