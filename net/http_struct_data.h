// HttpStructData: one HTTP game request from posting to delivery, and the web error statuses
// handed to the scripts' "RequestError".
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/hand_off.h"
#include "engine/net/web_request.h"

namespace quendra {

// The classic web-exception statuses; the numbers are what the scripts receive.
enum class WebExceptionStatus : int {
    Success = 0,
    NameResolutionFailure = 1,
    ConnectFailure = 2,
    ReceiveFailure = 3,
    SendFailure = 4,
    PipelineFailure = 5,
    RequestCanceled = 6,
    ProtocolError = 7,
    ConnectionClosed = 8,
    TrustFailure = 9,
    SecureChannelFailure = 10,
    ServerProtocolViolation = 11,
    KeepAliveFailure = 12,
    Pending = 13,
    Timeout = 14,
    ProxyNameResolutionFailure = 15,
    UnknownError = 16,
    MessageLengthLimitExceeded = 17,
    CacheEntryNotFound = 18,
    RequestProhibitedByCachePolicy = 19,
    RequestProhibitedByProxy = 20,
};
const char* WebExceptionStatusName(WebExceptionStatus status);

// What the scripts' "RequestError" receives for a web request that ended with `status`: a web
// status, or none when the request itself could not be made (the scripts receive -1 then).
std::optional<WebExceptionStatus> WebExceptionStatusFor(WebStatus status);

struct WebError {
    WebExceptionStatus status = WebExceptionStatus::UnknownError;
    std::string message;
};

// A failure that is not a web error (the scripts receive -1).
struct OtherError {
    std::string source;
    std::string message;
};

class HttpStructData {
public:
    static constexpr int kQueued = -1;
    static constexpr int kWaiting = 0;        // the body is sent; the reply budget runs
    static constexpr int kSendFailed = 1;
    static constexpr int kReplyFailed = 2;
    static constexpr int kTimedOut = 3;
    static constexpr int kReceived = 4;
    static constexpr float kReplyBudget = 15;  // seconds of real time

    explicit HttpStructData(bool show = false) : isShow(show) {}

    // Under `lock`: moves to `to` only from a lower, unfinished state, so the first of reply,
    // failure and time-out wins. The error, when given, is recorded with the change.
    bool Raise(std::mutex& lock, int to, std::optional<WebError> web = {}, std::optional<OtherError> other = {});
    // Raise to kReceived with the reply body.
    bool RaiseReceived(std::mutex& lock, std::vector<std::uint8_t> reply);
    int State() const { return state.load(std::memory_order_acquire); }

    // Worker side: the platform request is gone once this is set (Reset, delivery).
    void RequestAbort() { abortRequested.store(true, std::memory_order_release); }
    bool AbortRequested() const { return abortRequested.load(std::memory_order_acquire); }

    std::atomic<int> state{kQueued};
    const bool isShow;
    float time = kReplyBudget;  // main thread
    int curServerId = 0;
    // Written with the final state; read by the main thread only after it saw that state.
    std::optional<WebError> e;
    std::optional<OtherError> se;
    std::vector<std::uint8_t> realData;
    int realState = kQueued;  // main thread
    bool dropped = false;     // main thread: reset before delivery

private:
    std::atomic<bool> abortRequested{false};
    // Counts until both the worker and the main thread let go (a reply after a time-out included).
    HandOff::Work inFlight_;
};

}  // namespace quendra
