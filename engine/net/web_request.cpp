// WebRequest: the request record shared by the caller and the loader thread.
#include "engine/net/web_request.h"

#include <algorithm>
#include <cctype>

#include "engine/net/web_loader.h"
#include "engine/net/web_request_access.h"

namespace quendra {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // above 127 can give.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// text() and error() return references, so before the end they need an object that outlives the
// call.
const std::string kEmpty;

// Guards both halves of gLowSpeed, so a reader never pairs a new rate with an old window.
std::mutex gLowSpeedMutex;
WebRequest::LowSpeedLimit gLowSpeed;
std::atomic<long> gMaxHostConnections{0};

}  // namespace

void WebRequest::SetDefaultLowSpeedLimit(double bytesPerSecond, double seconds) {
    std::lock_guard lock(gLowSpeedMutex);
    // Negative values become 0, and a 0 in either field makes active() false, which turns the
    // default limit off.
    gLowSpeed = {std::max(0.0, bytesPerSecond), std::max(0.0, seconds)};
}

WebRequest::LowSpeedLimit WebRequest::DefaultLowSpeedLimit() {
    std::lock_guard lock(gLowSpeedMutex);
    return gLowSpeed;
}

void WebRequest::SetMaxHostConnections(long n) {
    // Stored before the wake-up: HttpLoop compares this value with the one its driver has on each
    // pass and hands over a changed one.
    gMaxHostConnections.store(std::max(0L, n), std::memory_order_relaxed);
    WebLoader::WakeIfRunning();
}

long WebRequest::MaxHostConnections() { return gMaxHostConnections.load(std::memory_order_relaxed); }

const char* WebStatusName(WebStatus status) {
    switch (status) {
        case WebStatus::Pending: return "Pending";
        case WebStatus::Success: return "Success";
        case WebStatus::ProtocolError: return "ProtocolError";
        case WebStatus::ConnectFailure: return "ConnectFailure";
        case WebStatus::NameResolutionFailure: return "NameResolutionFailure";
        case WebStatus::ProxyNameResolutionFailure: return "ProxyNameResolutionFailure";
        case WebStatus::Timeout: return "Timeout";
        case WebStatus::ReceiveFailure: return "ReceiveFailure";
        case WebStatus::ConnectionClosed: return "ConnectionClosed";
        case WebStatus::SendFailure: return "SendFailure";
        case WebStatus::TrustFailure: return "TrustFailure";
        case WebStatus::SecureChannelFailure: return "SecureChannelFailure";
        case WebStatus::ServerProtocolViolation: return "ServerProtocolViolation";
        case WebStatus::MessageLengthLimitExceeded: return "MessageLengthLimitExceeded";
        case WebStatus::RequestCanceled: return "RequestCanceled";
        case WebStatus::FileError: return "FileError";
        case WebStatus::UnsupportedScheme: return "UnsupportedScheme";
        case WebStatus::SetupFailure: return "SetupFailure";
        case WebStatus::UnknownError: return "UnknownError";
    }
    // Reached only by a value outside the enum; with no default case, a compiler can warn about an
    // enumerator left out above.
    return "UnknownError";
}

WebRequest::WebRequest(Token, std::string url, WebRequestOptions options, WebStreamSink sink)
    : url_(std::move(url)), options_(std::move(options)), sink_(std::move(sink)) {}

WebRequest::~WebRequest() = default;

bool ServedOverHttp(const std::string& url, const WebRequestOptions& options) {
    return options.webOnly || StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::shared_ptr<WebRequest> WebRequest::Stream(std::string url, WebRequestOptions options, WebStreamSink sink) {
    auto request = std::make_shared<WebRequest>(Token{}, std::move(url), std::move(options), std::move(sink));
    Submit(request);
    return request;
}

void WebRequest::Submit(const std::shared_ptr<WebRequest>& request) {
    const std::string& u = request->url_;
    if (ServedOverHttp(u, request->options_)) {
        WebLoader::Get().SubmitHttp(request);
    } else if (StartsWithNoCase(u, "file://") || StartsWithNoCase(u, "jar:file://")) {
        WebLoader::Get().SubmitFile(request);
    } else {
        request->Finish(WebStatus::UnsupportedScheme, 0, "unsupported address scheme: " + u.substr(0, u.find(':')));
    }
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    options.method = "GET";
    // With an empty sink, DeliverData collects the reply in body_ for text().
    return Stream(std::move(url), std::move(options), {});
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType,
                                             WebRequestOptions options) {
    options.method = "POST";
    options.body = std::move(body);
    options.contentType = std::move(contentType);
    return Stream(std::move(url), std::move(options), {});
}

bool WebRequest::WaitBlocking(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(waitMutex_);
    // The predicate is tested before sleeping and after every wake-up, so a finished request
    // returns at once and a spurious wake-up does not end the wait.
    return waitCv_.wait_for(lock, timeout, [this] { return isDone(); });
}

void WebRequest::Abort() {
    if (isDone()) return;
    // Only raises a flag; the thread driving the transfer ends it later, so the request may still
    // read as Pending when this returns. The wake-up reaches the loader's driver only, and
    // WebSession::Close wakes its own.
    abort_.store(true, std::memory_order_release);
    WebLoader::WakeIfRunning();
}

// The acquire load in isDone() pairs with the release store in Finish, which is what lets these
// accessors read plain fields without a lock.
WebStatus WebRequest::status() const { return isDone() ? status_ : WebStatus::Pending; }
long WebRequest::responseCode() const { return isDone() ? code_ : 0; }
const std::string& WebRequest::text() const { return isDone() ? body_ : kEmpty; }
const std::string& WebRequest::error() const { return isDone() ? error_ : kEmpty; }

float WebRequest::progress() const {
    // Success reads as 1 even when no length was declared or the body was empty.
    if (isDone() && ok()) return 1.0f;
    std::int64_t total = contentLength();
    if (total <= 0) return 0.0f;
    // 512 of 2048 bytes gives 0.25; the cap covers a count that runs past the declared length.
    return std::min(1.0f, static_cast<float>(static_cast<double>(bytesReceived()) / static_cast<double>(total)));
}

bool WebRequest::DeliverResponse(long code, std::int64_t length) {
    if (responseSeen_) return true;
    // Set before the hook runs, so a later call returns true without asking the sink again, even
    // if it refused the first time.
    responseSeen_ = true;
    length_.store(length, std::memory_order_relaxed);
    return !sink_.onResponse || sink_.onResponse(code, length);
}

bool WebRequest::DeliverData(std::string_view bytes) {
    const std::size_t limit = options_.maxReplyBytes;
    // With a limit of 1000 and 900 received, 100 more bytes pass but 101 are refused as a whole
    // piece, neither counted nor delivered.
    if (limit > 0 && static_cast<std::uint64_t>(received_.load(std::memory_order_relaxed)) + bytes.size() > limit) {
        overLimit_ = true;
        return false;
    }
    received_.fetch_add(static_cast<std::int64_t>(bytes.size()), std::memory_order_relaxed);
    if (sink_.onData) return sink_.onData(bytes);
    body_.append(bytes);
    return true;
}

void WebRequest::DeliverSent() {
    // The exchange lets only the first call through to the hook.
    if (sent_.exchange(true, std::memory_order_acq_rel)) return;
    if (sink_.onSent) sink_.onSent();
}

void WebRequest::Finish(WebStatus status, long code, std::string error) {
    // The first outcome stands; later calls change nothing and run no hook.
    if (isDone()) return;
    if (overLimit_) {
        // However the transfer then ended, a reply past the limit is refused as a whole.
        status = WebStatus::MessageLengthLimitExceeded;
        error = "reply longer than " + std::to_string(options_.maxReplyBytes) + " bytes";
        // Swapping with a temporary gives the buffer back, where clear() would usually keep its
        // capacity.
        std::string().swap(body_);
    }
    status_ = status;
    code_ = code;
    error_ = std::move(error);
    // done_ is still false here, so status() reads Pending inside the hook, which must use its
    // arguments instead.
    if (sink_.onDone) sink_.onDone(status, code, error_);
    {
        // Taking the lock keeps the store from falling between a waiter's test and its sleep,
        // where the notification would be lost.
        std::lock_guard lock(waitMutex_);
        done_.store(true, std::memory_order_release);
    }
    waitCv_.notify_all();
    // Captured state (files, channels) goes with the transfer, not with the last poller.
    sink_ = {};
    work_.Done();
}

}  // namespace quendra
