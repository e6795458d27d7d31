// The HTTP game requests' worker: one libcurl multi handle on one thread.
#include "net/once_data_pack.h"

#include <curl/curl.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "framework/http_scramble.h"

namespace quendra {
namespace {

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

WebExceptionStatus StatusFor(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST: return WebExceptionStatus::NameResolutionFailure;
        case CURLE_COULDNT_RESOLVE_PROXY: return WebExceptionStatus::ProxyNameResolutionFailure;
        case CURLE_COULDNT_CONNECT: return WebExceptionStatus::ConnectFailure;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR: return WebExceptionStatus::ReceiveFailure;
        case CURLE_SEND_ERROR:
        case CURLE_SEND_FAIL_REWIND: return WebExceptionStatus::SendFailure;
        case CURLE_GOT_NOTHING: return WebExceptionStatus::ConnectionClosed;
        case CURLE_OPERATION_TIMEDOUT: return WebExceptionStatus::Timeout;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR: return WebExceptionStatus::TrustFailure;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER: return WebExceptionStatus::SecureChannelFailure;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return WebExceptionStatus::ServerProtocolViolation;
        case CURLE_ABORTED_BY_CALLBACK: return WebExceptionStatus::RequestCanceled;
        case CURLE_FILESIZE_EXCEEDED: return WebExceptionStatus::MessageLengthLimitExceeded;
        default: return WebExceptionStatus::UnknownError;
    }
}

// Failures of the request itself rather than of the web (a bad address, the library).
bool IsOtherError(CURLcode rc) {
    return rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_OUT_OF_MEMORY ||
           rc == CURLE_BAD_FUNCTION_ARGUMENT || rc == CURLE_FAILED_INIT;
}

void LogFailure(const char* phase, const std::optional<WebError>& web, const std::optional<OtherError>& other) {
    Log::Warning(phase);
    Log::Warning("Exception raised!");
    if (web) {
        Log::Warning("Message:" + web->message);
        Log::Warning(std::string("Status:") + WebExceptionStatusName(web->status));
    } else if (other) {
        Log::Warning("Source :" + other->source);
        Log::Warning("Message :" + other->message);
    }
}

}  // namespace

std::vector<std::uint8_t> OnceDataPack::Body() const {
    std::vector<std::uint8_t> body;
    body.reserve(12 + token.size() + m_CurData.size());
    AppendInt32(body, m_CurCmdEnum);
    AppendInt32(body, uid);
    AppendInt32(body, static_cast<std::int32_t>(token.size()));
    body.insert(body.end(), token.begin(), token.end());
    body.insert(body.end(), m_CurData.begin(), m_CurData.end());
    return body;
}

struct HttpWorker::Transfer {
    HttpWorker* worker = nullptr;
    std::shared_ptr<HttpStructData> record;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<std::uint8_t> body;  // curl reads it in place
    bool bodySent = false;
    std::vector<std::uint8_t> reply;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    // The whole body is out: the reply budget starts now, not while the body is being written.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
        auto* t = static_cast<Transfer*>(user);
        if (!t->bodySent && ultotal > 0 && ulnow >= ultotal) {
            t->bodySent = true;
            t->record->Raise(t->worker->stateLock_, HttpStructData::kWaiting);
        }
        return 0;
    }

    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->reply.size() + n > t->worker->maxReplyBytes_) {
            t->tooLarge = true;
            return 0;
        }
        t->reply.insert(t->reply.end(), data, data + n);
        return n;
    }
};

HttpWorker::HttpWorker(std::mutex& stateLock) : stateLock_(stateLock) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, maxHostConnections_.load());
    thread_ = std::thread([this] { Loop(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

void HttpWorker::Submit(OnceDataPack pack) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(pack));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::NotifyAbort() {
    aborts_.fetch_add(1, std::memory_order_release);
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::SetMaxHostConnections(long n) {
    maxHostConnections_ = std::max(1L, n);
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::unique_ptr<HttpWorker::Transfer> HttpWorker::Start(OnceDataPack pack) {
    auto t = std::make_unique<Transfer>();
    t->worker = this;
    t->record = std::move(pack.m_HttpData);
    t->body = pack.Body();
    HttpScramble::ScrambleBytes(std::span<std::uint8_t>(t->body));
    t->easy = curl_easy_init();
    if (!t->easy) return t;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, pack.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A server address is configuration the scripts may set: never let it read local files.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    if (pack.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, pack.timeoutMs);
    t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
    t->headers = curl_slist_append(t->headers, "Connection: close");
    // Otherwise curl waits for "100 Continue" before a larger body.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    return t;
}

void HttpWorker::Complete(Transfer& t, int curlCode) {
    HttpStructData& record = *t.record;
    // Timed out, failed or dropped meanwhile: a late outcome is ignored.
    if (record.AbortRequested() || record.State() > HttpStructData::kWaiting) return;
    const auto rc = static_cast<CURLcode>(curlCode);
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    if (rc == CURLE_OK && code >= 200 && code < 300) {
        record.RaiseReceived(stateLock_, std::move(t.reply));
        return;
    }
    const bool bodySent = record.State() == HttpStructData::kWaiting || rc == CURLE_OK;
    std::optional<WebError> web;
    std::optional<OtherError> other;
    if (rc == CURLE_OK) {
        web = WebError{WebExceptionStatus::ProtocolError,
                       "The remote server returned an error: (" + std::to_string(code) + ")."};
    } else if (t.tooLarge) {
        web = WebError{WebExceptionStatus::MessageLengthLimitExceeded,
                       "reply longer than " + std::to_string(maxReplyBytes_.load()) + " bytes"};
    } else {
        std::string text = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(rc));
        if (IsOtherError(rc)) {
            other = OtherError{"libcurl", std::move(text)};
        } else {
            web = WebError{StatusFor(rc), std::move(text)};
        }
    }
    LogFailure(bodySent ? "when response" : "when request", web, other);
    record.Raise(stateLock_, bodySent ? HttpStructData::kReplyFailed : HttpStructData::kSendFailed, std::move(web),
                 std::move(other));
}

void HttpWorker::Loop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    unsigned abortsSeen = 0;
    long hostLimit = maxHostConnections_;
    auto remove = [&](CURL* easy) {
        curl_multi_remove_handle(multi, easy);
        active.erase(easy);
    };
    for (;;) {
        std::deque<OnceDataPack> incoming;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            incoming.swap(incoming_);
        }
        if (long limit = maxHostConnections_; limit != hostLimit) {
            hostLimit = limit;
            curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, hostLimit);
        }
        for (auto& pack : incoming) {
            if (pack.m_HttpData->AbortRequested()) continue;
            std::unique_ptr<Transfer> t = Start(std::move(pack));
            if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                std::optional<OtherError> other = OtherError{"libcurl", "cannot start the request"};
                LogFailure("when request", std::nullopt, other);
                t->record->Raise(stateLock_, HttpStructData::kSendFailed, std::nullopt, std::move(other));
                continue;
            }
            CURL* easy = t->easy;
            active.emplace(easy, std::move(t));
        }
        if (unsigned aborts = aborts_.load(std::memory_order_acquire); aborts != abortsSeen) {
            abortsSeen = aborts;
            std::vector<CURL*> gone;
            for (auto& [easy, t] : active)
                if (t->record->AbortRequested()) gone.push_back(easy);
            for (CURL* easy : gone) remove(easy);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode rc = msg->data.result;
            if (auto it = active.find(easy); it != active.end()) Complete(*it->second, rc);
            remove(easy);
        }
        curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
    }
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
}

}  // namespace quendra
