// The engine's web loader: asynchronous fetches of http(s)://, file:// and jar:file://<zip or
// folder>!/<entry> addresses on background threads, polled (or awaited) on the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/hand_off.h"
#include "engine/core/routine.h"

namespace quendra {

// How a request ended. Names follow the classic web-exception statuses the shell logs (and the
// scripts receive, numbered, from the HTTP queue).
enum class WebStatus {
    Pending,
    Success,
    ProtocolError,          // an HTTP status outside 200..299
    ConnectFailure,
    NameResolutionFailure,
    ProxyNameResolutionFailure,
    Timeout,                // whole-transfer time-out, or no byte for the idle time-out
    ReceiveFailure,         // connection dropped mid-reply or body shorter than declared
    ConnectionClosed,       // the server closed the connection without any reply
    SendFailure,
    TrustFailure,           // the server's certificate could not be verified
    SecureChannelFailure,   // the TLS handshake failed
    ServerProtocolViolation,  // the reply is not HTTP
    MessageLengthLimitExceeded,  // the reply ran past maxReplyBytes
    RequestCanceled,        // Abort(), or a stream sink refused the data
    FileError,              // file:// or jar: source missing or unreadable
    UnsupportedScheme,
    SetupFailure,           // the request could not be made: a malformed address, the HTTP library refused it
    UnknownError,
};
const char* WebStatusName(WebStatus status);

struct WebRequestOptions {
    std::string method = "GET";          // "GET" or "POST"
    std::string body;                    // sent with POST, with its Content-Length
    std::string contentType;             // Content-Type header; none when empty
    std::vector<std::string> headers;    // extra "Name: value" lines
    long timeoutMs = 0;                  // whole transfer; 0 = no limit
    double idleTimeoutSeconds = 0;       // fails when no byte arrives for this long; 0 = no limit
    // Fails (Timeout) when a window of lowSpeedSeconds brings fewer than lowSpeedBytesPerSecond
    // × lowSpeedSeconds bytes, so a peer dripping bytes cannot hold a transfer forever. 0 = no
    // limit; negative = the process default (WebRequest::SetDefaultLowSpeedLimit).
    double lowSpeedBytesPerSecond = -1;
    double lowSpeedSeconds = -1;
    bool keepAlive = true;               // false: "Connection: close" and no connection reuse
    long receiveBufferSize = 0;          // bytes per read (curl: 1024..); 0 = library default
    // A reply body longer than this fails with MessageLengthLimitExceeded; none of it is kept (a
    // stream sink has seen the bytes up to the limit). 0 = no limit.
    std::size_t maxReplyBytes = 0;
    bool followRedirects = true;         // http and https redirects only, at most 5
    // Every address goes to the HTTP library, which serves http and https only: an address taken
    // from configuration can never read a local file.
    bool webOnly = false;
};

// Receives the response while it arrives instead of collecting the body. Every hook runs on the
// loader's thread, must be quick and thread-safe, and may refuse (false) to cancel the transfer.
struct WebStreamSink {
    // Once, before the first body byte (or at the end for an empty body): final status and the
    // declared length (-1 when none was declared).
    std::function<bool(long status, std::int64_t contentLength)> onResponse;
    std::function<bool(std::string_view bytes)> onData;
    // Once, when the last byte of a non-empty upload body is out (never for a GET).
    std::function<void()> onSent;
    // Once, last, on every outcome; the request reads as done only after it returns.
    std::function<void(WebStatus status, long responseCode, const std::string& error)> onDone;
};

class WebRequest {
public:
    // Starts fetching at once. A scheme the loader cannot serve gives a request that is already
    // done with UnsupportedScheme.
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType,
                                            WebRequestOptions options = {});
    // Streams into `sink`; text() stays empty.
    static std::shared_ptr<WebRequest> Stream(std::string url, WebRequestOptions options, WebStreamSink sink);

    // The low-speed limit of every request that does not set its own (initially none).
    static void SetDefaultLowSpeedLimit(double bytesPerSecond, double seconds);
    struct LowSpeedLimit {
        double bytesPerSecond = 0;
        double seconds = 0;
        bool active() const { return bytesPerSecond > 0 && seconds > 0; }
    };
    static LowSpeedLimit DefaultLowSpeedLimit();
    // Connections open to one host at once; further transfers wait for one to close. 0 = no limit
    // (the initial value).
    static void SetMaxHostConnections(long n);
    static long MaxHostConnections();

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }

    // Any thread. The result accessors below read empty/Pending until this is true.
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Blocks the calling thread until done or `timeout` passes; true when done.
    bool WaitBlocking(std::chrono::milliseconds timeout) const;
    // Cancels: the request ends with RequestCanceled unless it already ended.
    void Abort();

    WebStatus status() const;
    bool ok() const { return status() == WebStatus::Success; }
    long responseCode() const;       // HTTP status; 200 for a file read; 0 when none arrived
    const std::string& text() const; // the body (bytes; empty when streamed)
    const std::string& error() const;  // why it failed; empty on success

    // Progress, readable on any thread while the request runs.
    std::int64_t bytesReceived() const { return received_.load(std::memory_order_relaxed); }
    std::int64_t contentLength() const { return length_.load(std::memory_order_relaxed); }  // -1 unknown
    float progress() const;
    // The whole upload body is out (a non-empty POST); the reply is what is left to wait for.
    bool bodySent() const { return sent_.load(std::memory_order_acquire); }

private:
    friend struct WebRequestAccess;
    struct Token {};
    // Hands a made request to the thread that serves its address (or ends it: unknown scheme).
    static void Submit(const std::shared_ptr<WebRequest>& request);

public:
    WebRequest(Token, std::string url, WebRequestOptions options, WebStreamSink sink);

private:
    // Loader thread: hand the response head and body bytes to the sink or the body; false when
    // the sink refused them.
    bool DeliverResponse(long code, std::int64_t length);
    bool DeliverData(std::string_view bytes);
    void DeliverSent();
    bool abortRequested() const { return abort_.load(std::memory_order_acquire); }
    bool responseSeen() const { return responseSeen_; }
    // Publishes the outcome (once); the sink's onDone runs first.
    void Finish(WebStatus status, long code, std::string error);

    std::string url_;
    WebRequestOptions options_;
    WebStreamSink sink_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::atomic<std::int64_t> received_{0};
    std::atomic<std::int64_t> length_{-1};
    std::atomic<bool> sent_{false};
    bool responseSeen_ = false;  // loader thread only
    bool overLimit_ = false;     // loader thread only: the body ran past maxReplyBytes
    // Written by the loader before done_ is published.
    WebStatus status_ = WebStatus::Pending;
    long code_ = 0;
    std::string body_;
    std::string error_;
    mutable std::mutex waitMutex_;
    mutable std::condition_variable waitCv_;
    HandOff::Work work_;  // wakes a waiting frame loop when the request ends
};

// co_await WaitFor(request) inside a Routine: resumes on the first frame after it is done.
inline WaitUntil WaitFor(std::shared_ptr<WebRequest> request) {
    return WaitUntil{[r = std::move(request)] { return !r || r->isDone(); }};
}
inline detail::WaitAwaiter operator co_await(const std::shared_ptr<WebRequest>& request) {
    return operator co_await(WaitFor(request));
}

}  // namespace quendra
