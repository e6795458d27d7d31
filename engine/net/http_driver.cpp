// The HTTP transfers of one multi handle: set-up, callbacks, outcomes, and our own time limits.
#include "engine/net/http_driver.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/net/web_request.h"
#include "engine/net/web_request_access.h"

namespace quendra {
namespace {

using Clock = std::chrono::steady_clock;
using Access = WebRequestAccess;

}  // namespace

// One easy handle and what its callbacks need; owned by the driver's thread.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {};
    Clock::time_point lastByte = Clock::now();
    bool refused = false;  // the sink said no
    // The low-speed limit: bytes counted in the current window since windowStart.
    WebRequest::LowSpeedLimit lowSpeed;
    Clock::time_point windowStart = Clock::now();
    std::int64_t windowBytes = 0;

    void Received(size_t n) {
        lastByte = Clock::now();
        windowBytes += static_cast<std::int64_t>(n);
    }
    // True when the window that just ended averaged under the limit; starts the next window.
    bool TooSlow(Clock::time_point now) {
        if (!lowSpeed.active() || std::chrono::duration<double>(now - windowStart).count() < lowSpeed.seconds)
            return false;
        const bool slow = static_cast<double>(windowBytes) < lowSpeed.bytesPerSecond * lowSpeed.seconds;
        windowStart = now;
        windowBytes = 0;
        return slow;
    }

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    long Code() const {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }
    std::int64_t DeclaredLength() const {
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
        return static_cast<std::int64_t>(length);
    }
};

namespace {

// The whole upload body is out: from here on the request only waits for its reply.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
    auto* t = static_cast<Transfer*>(user);
    if (uploadTotal > 0 && uploaded >= uploadTotal && !t->request->bodySent()) Access::DeliverSent(*t->request);
    return 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->Received(size * count);
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    t->Received(n);
    WebRequest& r = *t->request;
    // The first body byte belongs to the final response (redirects and 1xx are behind us).
    if (!Access::ResponseSeen(r) && !Access::DeliverResponse(r, t->Code(), t->DeclaredLength())) {
        t->refused = true;
        return 0;
    }
    if (!Access::DeliverData(r, std::string_view(data, n))) {
        t->refused = true;
        return 0;
    }
    return n;
}

bool Is2xx(long code) { return code >= 200 && code < 300; }

WebStatus StatusFor(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST: return WebStatus::NameResolutionFailure;
        case CURLE_COULDNT_RESOLVE_PROXY: return WebStatus::ProxyNameResolutionFailure;
        case CURLE_COULDNT_CONNECT: return WebStatus::ConnectFailure;
        case CURLE_OPERATION_TIMEDOUT: return WebStatus::Timeout;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR: return WebStatus::ReceiveFailure;
        case CURLE_GOT_NOTHING: return WebStatus::ConnectionClosed;
        case CURLE_SEND_ERROR:
        case CURLE_SEND_FAIL_REWIND: return WebStatus::SendFailure;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR: return WebStatus::TrustFailure;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER: return WebStatus::SecureChannelFailure;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return WebStatus::ServerProtocolViolation;
        case CURLE_FILESIZE_EXCEEDED: return WebStatus::MessageLengthLimitExceeded;
        case CURLE_UNSUPPORTED_PROTOCOL: return WebStatus::UnsupportedScheme;
        case CURLE_URL_MALFORMAT:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_BAD_FUNCTION_ARGUMENT:
        case CURLE_FAILED_INIT: return WebStatus::SetupFailure;
        case CURLE_TOO_MANY_REDIRECTS: return WebStatus::ProtocolError;
        case CURLE_ABORTED_BY_CALLBACK: return WebStatus::RequestCanceled;
        default: return WebStatus::UnknownError;
    }
}

void Complete(Transfer& t, CURLcode rc) {
    WebRequest& r = *t.request;
    long code = t.Code();
    if (rc == CURLE_OK) {
        // An empty body never reached OnBody: its response head is announced now.
        if (!Access::ResponseSeen(r) && !Access::DeliverResponse(r, code, t.DeclaredLength())) t.refused = true;
        if (!Is2xx(code)) {
            Access::Finish(r, WebStatus::ProtocolError, code, "HTTP status " + std::to_string(code));
        } else if (t.refused) {
            Access::Finish(r, WebStatus::RequestCanceled, code, "the receiver refused the response");
        } else {
            Access::Finish(r, WebStatus::Success, code, {});
        }
        return;
    }
    if (t.refused) {
        if (!Is2xx(code)) {
            Access::Finish(r, WebStatus::ProtocolError, code, "HTTP status " + std::to_string(code));
        } else {
            Access::Finish(r, WebStatus::RequestCanceled, code, "the receiver refused the response");
        }
        return;
    }
    std::string text = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(rc));
    Access::Finish(r, StatusFor(rc), code, std::move(text));
}

// `spare`: a handle of an ended transfer, reset, or null.
std::unique_ptr<Transfer> MakeTransfer(std::shared_ptr<WebRequest> request, CURL* spare) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->easy = spare ? spare : curl_easy_init();
    if (!t->easy) return t;
    const WebRequestOptions& o = Access::Options(*t->request);
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->request->url().c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only the web: a server's redirect must never turn a fetch into a local file read.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (o.followRedirects) {
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (o.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    if (o.lowSpeedBytesPerSecond < 0 || o.lowSpeedSeconds < 0) {
        t->lowSpeed = WebRequest::DefaultLowSpeedLimit();
        if (o.lowSpeedBytesPerSecond >= 0) t->lowSpeed.bytesPerSecond = o.lowSpeedBytesPerSecond;
        if (o.lowSpeedSeconds >= 0) t->lowSpeed.seconds = o.lowSpeedSeconds;
    } else {
        t->lowSpeed = {o.lowSpeedBytesPerSecond, o.lowSpeedSeconds};
    }
    if (o.receiveBufferSize > 0) curl_easy_setopt(e, CURLOPT_BUFFERSIZE, std::max(1024L, o.receiveBufferSize));
    if (o.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, o.body.data());
        if (!o.body.empty()) {
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        }
    }
    if (!o.contentType.empty()) t->headers = curl_slist_append(t->headers, ("Content-Type: " + o.contentType).c_str());
    if (!o.keepAlive) {
        t->headers = curl_slist_append(t->headers, "Connection: close");
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }
    // curl would otherwise wait for "100 Continue" before sending a POST body.
    if (o.method == "POST") t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& h : o.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    return t;
}

}  // namespace

HttpDriver::HttpDriver() : multi_(curl_multi_init()) {}

HttpDriver::~HttpDriver() {
    CancelAll("the transfer's owner stopped");
    for (void* e : spare_) curl_easy_cleanup(static_cast<CURL*>(e));
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpDriver::SetHostLimit(long limit) {
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, limit);
}

std::list<std::unique_ptr<Transfer>>::iterator HttpDriver::Remove(std::list<std::unique_ptr<Transfer>>::iterator it) {
    Transfer& t = **it;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    // Kept for the next transfer: a fresh handle costs more than a reset one.
    if (spare_.size() < kSpareHandles) {
        curl_easy_reset(t.easy);
        spare_.push_back(std::exchange(t.easy, nullptr));
    }
    return active_.erase(it);
}

void HttpDriver::Add(std::shared_ptr<WebRequest> request) {
    CURL* spare = nullptr;
    if (!spare_.empty()) {
        spare = static_cast<CURL*>(spare_.back());
        spare_.pop_back();
    }
    auto t = MakeTransfer(std::move(request), spare);
    if (!t->easy || curl_multi_add_handle(static_cast<CURLM*>(multi_), t->easy) != CURLM_OK) {
        Access::Finish(*t->request, WebStatus::SetupFailure, 0, "cannot start the transfer");
        return;
    }
    t->lastByte = t->windowStart = Clock::now();
    active_.push_back(std::move(t));
}

void HttpDriver::Step() {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    while (CURLMsg* msg = curl_multi_info_read(multi, &running)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        CURLcode rc = msg->data.result;
        auto it = std::find_if(active_.begin(), active_.end(), [&](auto& t) { return t.get() == priv; });
        if (it == active_.end()) continue;
        Complete(**it, rc);
        Remove(it);
    }

    // Aborts, idle time-outs and the low-speed limit are ours: curl's own speed limit only counts whole seconds.
    const auto now = Clock::now();
    for (auto it = active_.begin(); it != active_.end();) {
        Transfer& t = **it;
        const double idle = Access::Options(*t.request).idleTimeoutSeconds;
        if (Access::AbortRequested(*t.request)) {
            Access::Finish(*t.request, WebStatus::RequestCanceled, t.Code(), "aborted");
            it = Remove(it);
        } else if (idle > 0 && std::chrono::duration<double>(now - t.lastByte).count() >= idle) {
            char text[96];
            std::snprintf(text, sizeof text, "no data received for %.1f seconds", idle);
            Access::Finish(*t.request, WebStatus::Timeout, t.Code(), text);
            it = Remove(it);
        } else if (t.TooSlow(now)) {
            char text[128];
            std::snprintf(text, sizeof text, "slower than %.0f bytes per second for %.1f seconds",
                          t.lowSpeed.bytesPerSecond, t.lowSpeed.seconds);
            Access::Finish(*t.request, WebStatus::Timeout, t.Code(), text);
            it = Remove(it);
        } else {
            ++it;
        }
    }
}

void HttpDriver::Poll(std::chrono::milliseconds maxWait) {
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
}

void HttpDriver::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

void HttpDriver::CancelAll(const char* why) {
    for (auto it = active_.begin(); it != active_.end();) {
        Access::Finish(*(*it)->request, WebStatus::RequestCanceled, 0, why);
        it = Remove(it);
    }
}

}  // namespace quendra
