// OnceDataPack, the work item of one HTTP game request, and HttpWorker, which runs each request as
// a web request of the engine's loader and reports its outcome on the request's record.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/http_struct_data.h"

namespace quendra {

class WebRequest;

struct OnceDataPack {
    int m_CurCmdEnum = 0;
    std::vector<std::uint8_t> m_CurData;
    int m_CurServerId = 0;
    std::shared_ptr<HttpStructData> m_HttpData;

    // Copies of the main thread's configuration taken when the request was posted.
    std::string url;
    int uid = 0;
    std::string token;  // a credential: never logged
    long timeoutMs = 0;

    // Command, user id and token length (each int32 little-endian), token, data; not scrambled.
    std::vector<std::uint8_t> Body() const;
};

class HttpWorker {
public:
    static constexpr long kDefaultMaxHostConnections = 100;
    static constexpr std::size_t kDefaultMaxReplyBytes = 64u << 20;

    // State changes of every record are made under `stateLock`. Sets the loader's connection
    // limit per host to kDefaultMaxHostConnections.
    explicit HttpWorker(std::mutex& stateLock);
    ~HttpWorker();  // drops every request without touching its record
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Any thread; returns at once.
    void Submit(OnceDataPack pack);
    // Drops the requests whose record asked to abort.
    void NotifyAbort();

    // Connections opened to one host at a time (by every web request of the process); further
    // requests wait (still queued, state -1).
    void SetMaxHostConnections(long n);
    // A longer reply fails with MessageLengthLimitExceeded; applies to requests submitted later.
    void SetMaxReplyBytes(std::size_t n) { maxReplyBytes_ = n; }
    std::size_t MaxReplyBytes() const { return maxReplyBytes_; }

    // Shared with every request's hooks, which may outlive the worker.
    struct Channel;

private:
    std::shared_ptr<Channel> channel_;
    std::atomic<std::size_t> maxReplyBytes_{kDefaultMaxReplyBytes};
};

}  // namespace quendra
