// OnceDataPack, the work item of one HTTP game request, and HttpWorker, which runs every request
// at once on one libcurl multi handle and one thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/http_struct_data.h"

namespace quendra {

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

    // State changes of every record are made under `stateLock`.
    explicit HttpWorker(std::mutex& stateLock);
    ~HttpWorker();  // drops every request without touching its record
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Any thread; returns at once. The body is built and scrambled on the worker.
    void Submit(OnceDataPack pack);
    // Wakes the worker to drop requests whose record asked to abort.
    void NotifyAbort();

    // Connections opened to one host at a time; further requests wait (still queued, state -1).
    void SetMaxHostConnections(long n);
    // A longer reply fails with MessageLengthLimitExceeded.
    void SetMaxReplyBytes(std::size_t n) { maxReplyBytes_ = n; }
    std::size_t MaxReplyBytes() const { return maxReplyBytes_; }

private:
    struct Transfer;
    void Loop();
    std::unique_ptr<Transfer> Start(OnceDataPack pack);
    void Complete(Transfer& t, int curlCode);

    std::mutex& stateLock_;
    void* multi_ = nullptr;
    std::mutex mutex_;
    std::deque<OnceDataPack> incoming_;
    bool stop_ = false;
    std::atomic<unsigned> aborts_{0};
    std::atomic<long> maxHostConnections_{kDefaultMaxHostConnections};
    std::atomic<std::size_t> maxReplyBytes_{kDefaultMaxReplyBytes};
    std::thread thread_;
};

}  // namespace quendra
