// The loader threads: every HTTP transfer of the process on one libcurl multi handle, file sources
// on another thread. This is the only user of libcurl: the game's HTTP queue runs through it too.
#include "engine/net/web_loader.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <list>
#include <string>

#include "engine/net/web_request.h"
#include "engine/net/web_request_access.h"

namespace quendra {
namespace {

using Clock = std::chrono::steady_clock;
using Access = WebRequestAccess;

std::atomic<WebLoader*> gLoader{nullptr};

// One easy handle and what its callbacks need; owned by the HTTP thread.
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

std::unique_ptr<Transfer> MakeTransfer(std::shared_ptr<WebRequest> request) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->easy = curl_easy_init();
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

WebLoader& WebLoader::Get() {
    static WebLoader loader;
    return loader;
}

void WebLoader::WakeIfRunning() {
    if (WebLoader* l = gLoader.load(std::memory_order_acquire)) l->Wake();
}

WebLoader::WebLoader() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    hostLimit_ = WebRequest::MaxHostConnections();
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, hostLimit_);
    http_ = std::thread([this] { HttpLoop(); });
    file_ = std::thread([this] { FileLoop(); });
    gLoader.store(this, std::memory_order_release);
}

WebLoader::~WebLoader() {
    gLoader.store(nullptr, std::memory_order_release);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    fileCv_.notify_all();
    if (http_.joinable()) http_.join();
    if (file_.joinable()) file_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

void WebLoader::Wake() {
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebLoader::SubmitHttp(std::shared_ptr<WebRequest> request) {
    {
        std::lock_guard lock(mutex_);
        httpQueue_.push_back(std::move(request));
    }
    Wake();
}

void WebLoader::SubmitFile(std::shared_ptr<WebRequest> request) {
    {
        std::lock_guard lock(mutex_);
        fileQueue_.push_back(std::move(request));
    }
    fileCv_.notify_one();
}

void WebLoader::HttpLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::list<std::unique_ptr<Transfer>> active;
    auto remove = [&](std::list<std::unique_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi, (*it)->easy);
        return active.erase(it);
    };
    for (;;) {
        std::deque<std::shared_ptr<WebRequest>> incoming;
        bool stopping;
        {
            std::lock_guard lock(mutex_);
            incoming.swap(httpQueue_);
            stopping = stop_;
        }
        if (stopping) {
            for (auto& r : incoming) Access::Finish(*r, WebStatus::RequestCanceled, 0, "the web loader stopped");
            for (auto it = active.begin(); it != active.end();) {
                Access::Finish(*(*it)->request, WebStatus::RequestCanceled, 0, "the web loader stopped");
                it = remove(it);
            }
            return;
        }
        if (long limit = WebRequest::MaxHostConnections(); limit != hostLimit_) {
            hostLimit_ = limit;
            curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, hostLimit_);
        }
        for (auto& r : incoming) {
            auto t = MakeTransfer(std::move(r));
            if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                Access::Finish(*t->request, WebStatus::SetupFailure, 0, "cannot start the transfer");
                continue;
            }
            t->lastByte = t->windowStart = Clock::now();
            active.push_back(std::move(t));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        while (CURLMsg* msg = curl_multi_info_read(multi, &running)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            CURLcode rc = msg->data.result;
            auto it = std::find_if(active.begin(), active.end(), [&](auto& t) { return t.get() == priv; });
            if (it == active.end()) continue;
            Complete(**it, rc);
            remove(it);
        }

        // Aborts, idle time-outs and the low-speed limit are ours: curl's own speed limit only counts whole seconds.
        const auto now = Clock::now();
        for (auto it = active.begin(); it != active.end();) {
            Transfer& t = **it;
            const double idle = Access::Options(*t.request).idleTimeoutSeconds;
            if (Access::AbortRequested(*t.request)) {
                Access::Finish(*t.request, WebStatus::RequestCanceled, t.Code(), "aborted");
                it = remove(it);
            } else if (idle > 0 && std::chrono::duration<double>(now - t.lastByte).count() >= idle) {
                char text[96];
                std::snprintf(text, sizeof text, "no data received for %.1f seconds", idle);
                Access::Finish(*t.request, WebStatus::Timeout, t.Code(), text);
                it = remove(it);
            } else if (t.TooSlow(now)) {
                char text[128];
                std::snprintf(text, sizeof text, "slower than %.0f bytes per second for %.1f seconds",
                              t.lowSpeed.bytesPerSecond, t.lowSpeed.seconds);
                Access::Finish(*t.request, WebStatus::Timeout, t.Code(), text);
                it = remove(it);
            } else {
                ++it;
            }
        }

        // Idle, only a new request or the stop has anything for this thread, and both wake it
        // (curl_multi_wakeup is remembered until the next poll): it sleeps instead of ticking.
        int wait = active.empty() ? 3600 * 1000 : 50;
        curl_multi_poll(multi, nullptr, 0, wait, nullptr);
    }
}

void WebLoader::FileLoop() {
    for (;;) {
        std::shared_ptr<WebRequest> next;
        {
            std::unique_lock lock(mutex_);
            fileCv_.wait(lock, [this] { return stop_ || !fileQueue_.empty(); });
            if (!stop_) {
                next = std::move(fileQueue_.front());
                fileQueue_.pop_front();
            }
        }
        if (!next) break;
        ServeFileRequest(*next);
    }
    std::deque<std::shared_ptr<WebRequest>> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(fileQueue_);
    }
    for (auto& r : left) Access::Finish(*r, WebStatus::RequestCanceled, 0, "the web loader stopped");
}

}  // namespace quendra
