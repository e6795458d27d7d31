// DownLoadHelper: a streamed download into an atomically committed file.
#include "update/down_load_helper.h"

#include <algorithm>

#include "engine/core/log.h"

namespace quendra {

// Shared with the transfer's hooks, which run on the loader's thread.
struct DownLoadHelper::State {
    // Building the writer does not open it. That waits for an accepted response, so an open file
    // tells onDone that one arrived.
    explicit State(std::string path) : file(std::move(path), kPartSuffix) {}
    std::atomic<std::int64_t> totalBytes{0};
    std::atomic<std::int64_t> downLoadedBytes{0};
    std::atomic<bool> finish{false};
    std::atomic<bool> failed{false};
    std::string fileName;
    std::string url;
    AtomicFileWriter file;
};

DownLoadHelper::DownLoadHelper() = default;

// The hooks share ownership of the State, so one that still runs after the abort finds valid
// memory although the helper is gone. For that reason they must not capture the helper itself.
DownLoadHelper::~DownLoadHelper() {
    if (request_) request_->Abort();
}

void DownLoadHelper::AsyDownLoad(const std::string& url, const std::string& path, const std::string& fileName) {
    // state_ is set once and not cleared, so a helper whose download failed is used up too.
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
        // Returning false turns the response down before the file is opened, so the body of a 404
        // page cannot end up under the target's name.
        if (status != 200) return false;
        if (auto opened = state->file.Open(); !opened) {
            Log::Error("download " + state->fileName + ": " + opened.error);
            return false;
        }
        state->totalBytes.store(length);
        return true;
    };
    sink.onData = [state](std::string_view bytes) {
        // Large chunks are cut to BufferSize: 2500 bytes become writes of 1024, 1024 and 452. The
        // counter grows after each successful write, so it does not run ahead of what the writer
        // has accepted.
        for (size_t at = 0; at < bytes.size(); at += BufferSize) {
            std::string_view piece = bytes.substr(at, BufferSize);
            if (auto written = state->file.Write(piece); !written) {
                Log::Error("download " + state->fileName + ": " + written.error);
                return false;
            }
            state->downLoadedBytes.fetch_add(static_cast<std::int64_t>(piece.size()));
        }
        return true;
    };
    sink.onDone = [state](WebStatus status, long code, const std::string& why) {
        std::string error;
        // Success alone is not enough: without an open file there is nothing to commit, and the
        // download counts as failed.
        if (status == WebStatus::Success && state->file.isOpen()) {
            if (auto committed = state->file.Commit()) {
                // Logged first, so whoever sees the flag also finds the line.
                Log::Info(state->fileName + ":::: success");
                // Set only after Commit has put the file under its name, so a poller that sees the
                // flag can open the file at once.
                state->finish.store(true);
                return;
            } else {
                error = committed.error;
            }
        }
        // Reached on each path except a successful commit. The part file is dropped before the
        // failed flag is set, so whoever reacts to the flag finds the writer done with it.
        state->file.Discard();
        if (error.empty()) error = std::string(WebStatusName(status)) + (why.empty() ? "" : ": " + why);
        // A cancel is the owner's own doing (or the process ending): nothing to report.
        if (status != WebStatus::RequestCanceled)
            Log::Error("download failed: " + state->fileName + " from " + state->url + ": " + error);
        // Set for a cancel as well, although that is not logged; a poller would otherwise see
        // neither end state.
        state->failed.store(true);
    };

    WebRequestOptions options;
    // Read once here, so a change to stallTimeoutSeconds has to come before AsyDownLoad.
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
    // Avoids dividing by zero before the response has arrived or when the body is empty. With 512
    // of 2048 bytes the result is 0.25.
    if (total == 0) return 0;
    return std::min(1.0f, static_cast<float>(static_cast<double>(downLoadedBytes()) / static_cast<double>(total)));
}

// Decimal megabytes: 2,500,000 bytes give 2.5.
float DownLoadHelper::GetFileLengthM() const { return static_cast<float>(static_cast<double>(totalBytes()) / 1000000.0); }

// Built from the capped progress rather than the raw counter, so it cannot pass GetFileLengthM.
// Half of 5,000,000 bytes gives 2.5.
float DownLoadHelper::GetDownLoadLengthM() const {
    std::int64_t total = totalBytes();
    if (total == 0) return 0;
    return static_cast<float>(GetProgress() * static_cast<double>(total) / 1000000.0);
}

}  // namespace quendra
