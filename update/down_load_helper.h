// DownLoadHelper: one HTTP response streamed into a file in 1024-byte writes, with byte counters
// the main thread polls. The body goes to "<file>.part" (an AtomicFileWriter) and is synced and
// renamed over the file only when it is complete, so a file that exists under its name is never
// a partial one, even after a power cut.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/atomic_file.h"
#include "engine/net/web_request.h"
#include "framework/shell_context.h"

namespace quendra {

// The suffix of a download's temp file beside its target (the update removes stale ones).
inline constexpr const char* kPartSuffix = ".part";

class DownLoadHelper {
public:
    static constexpr int BufferSize = 1024;
    // No byte for this long fails a download; copied into each new helper (the shell's
    // configuration sets it, tests shorten it). Main thread.
    struct DefaultsState {
        double stallTimeoutSeconds = 30;
    };
    static inline double& defaultStallTimeoutSeconds = ShellContext::State<DefaultsState>().stallTimeoutSeconds;

    DownLoadHelper();
    // Aborts a download in flight; its part file is removed.
    ~DownLoadHelper();
    DownLoadHelper(const DownLoadHelper&) = delete;
    DownLoadHelper& operator=(const DownLoadHelper&) = delete;

    // Downloads `url` into `path` + "/" + `fileName` and returns at once. One call per helper.
    void AsyDownLoad(const std::string& url, const std::string& path, const std::string& fileName);

    float GetProgress() const;         // 0 while totalBytes is 0; else downloaded / total, at most 1
    float GetFileLengthM() const;      // totalBytes / 1,000,000
    float GetDownLoadLengthM() const;  // GetProgress() × totalBytes / 1,000,000

    // Any thread.
    std::int64_t totalBytes() const;       // declared length once the response arrived (-1: none)
    std::int64_t downLoadedBytes() const;
    bool isFinish() const;  // the file is complete, closed and under its name
    bool isFailed() const;  // non-200, transfer error, stall or drop; never becomes finished
    const std::string& fileName() const { return fileName_; }
    const std::string& savePath() const { return savePath_; }

    double stallTimeoutSeconds = defaultStallTimeoutSeconds;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<WebRequest> request_;
    std::string fileName_;
    std::string savePath_;
};

}  // namespace quendra
