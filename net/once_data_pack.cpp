// The HTTP game requests: each is a web request of the engine's loader; its hooks, on the loader's
// thread, move the request's record along.
#include "net/once_data_pack.h"

#include <algorithm>
#include <span>

#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "framework/http_scramble.h"

namespace quendra {
namespace {

// Sends the game requests from one worker thread that drives all transfers through a single curl
// multi handle. Submit and NotifyAbort only leave work for the thread and wake it. Loop turns each
// pack into a Transfer through Start, removes aborted ones, lets curl make progress and gives
// finished ones to Complete, which puts the outcome into the record shared with the main thread.
// mutex_ covers the pack queue and the stop flag; the abort counter and the limits are atomics.
void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    // Lowest byte first whatever the machine's own order: 258 is appended as 2, 1, 0, 0. The
    // unsigned copy makes a negative value plain bits, so -1 becomes four 0xFF bytes.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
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

// Three 4-byte integers (command, uid, token length), then the token, then the data. The length
// tells the reader where the token ends: a 4-character token and 10 bytes of data give 12 + 4 + 10
// = 26 bytes.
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

struct HttpWorker::Channel {
    explicit Channel(std::mutex& lock) : stateLock(lock) {}

    // Held while a hook touches a record, and over the list of requests in flight.
    std::mutex mutex;
    bool open = true;  // false once the worker is gone: late outcomes touch nothing
    std::mutex& stateLock;
    struct InFlight {
        std::weak_ptr<WebRequest> request;
        std::weak_ptr<HttpStructData> record;
    };
    std::vector<InFlight> inFlight;
    std::size_t pruneAt = 64;

    // Under `mutex`: forgets requests that ended.
    void Prune() {
        std::erase_if(inFlight, [](const InFlight& f) { return f.request.expired(); });
        pruneAt = std::max<std::size_t>(64, inFlight.size() * 2);
    }

    // Loader thread, under `mutex`: the request ended.
    void Complete(HttpStructData& record, WebStatus status, long code, const std::string& error,
                  std::vector<std::uint8_t>& reply) {
        // Dropped (reset, delivery, the loader stopping), timed out or failed meanwhile: a late
        // outcome is ignored.
        if (status == WebStatus::RequestCanceled || record.AbortRequested() || record.State() > HttpStructData::kWaiting)
            return;
        if (status == WebStatus::Success) {
            record.RaiseReceived(stateLock, std::move(reply));
            return;
        }
        // A reply, even an error status, means the whole body went out.
        const bool bodySent = record.State() == HttpStructData::kWaiting || status == WebStatus::ProtocolError;
        std::optional<WebError> web;
        std::optional<OtherError> other;
        if (const auto scripts = WebExceptionStatusFor(status)) {
            web = WebError{*scripts, status == WebStatus::ProtocolError
                                         ? "The remote server returned an error: (" + std::to_string(code) + ")."
                                         : error};
        } else {
            // The source the log has always named for a request that could not be made.
            other = OtherError{"libcurl", error};
        }
        LogFailure(bodySent ? "when response" : "when request", web, other);
        record.Raise(stateLock, bodySent ? HttpStructData::kReplyFailed : HttpStructData::kSendFailed, std::move(web),
                     std::move(other));
    }
};

HttpWorker::HttpWorker(std::mutex& stateLock) : channel_(std::make_shared<Channel>(stateLock)) {
    WebRequest::SetMaxHostConnections(kDefaultMaxHostConnections);
}

HttpWorker::~HttpWorker() {
    std::vector<std::shared_ptr<WebRequest>> running;
    {
        std::lock_guard lock(channel_->mutex);
        channel_->open = false;
        for (auto& f : channel_->inFlight)
            if (auto r = f.request.lock()) running.push_back(std::move(r));
        channel_->inFlight.clear();
    }
    for (auto& r : running) r->Abort();
}

void HttpWorker::Submit(OnceDataPack pack) {
    std::shared_ptr<HttpStructData> record = std::move(pack.m_HttpData);
    if (record->AbortRequested()) return;
    std::vector<std::uint8_t> body = pack.Body();
    HttpScramble::ScrambleBytes(std::span<std::uint8_t>(body));

    WebRequestOptions o;
    o.method = "POST";
    o.body.assign(body.begin(), body.end());
    o.contentType = "application/x-www-form-urlencoded";
    o.keepAlive = false;
    if (pack.timeoutMs > 0) o.timeoutMs = pack.timeoutMs;
    o.maxReplyBytes = maxReplyBytes_;
    // A game server may think as long as it likes: the reply budget is the queue's.
    o.lowSpeedBytesPerSecond = 0;
    o.lowSpeedSeconds = 0;
    // A redirect is an answer the scripts did not ask for, and a server address is configuration
    // the scripts may set: never let it read local files.
    o.followRedirects = false;
    o.webOnly = true;

    struct Call {
        std::shared_ptr<HttpStructData> record;
        std::vector<std::uint8_t> reply;
    };
    auto call = std::make_shared<Call>(Call{record, {}});
    WebStreamSink sink;
    sink.onData = [call](std::string_view bytes) {
        call->reply.insert(call->reply.end(), bytes.begin(), bytes.end());
        return true;
    };
    // The whole body is out: the reply budget starts now, not while the body is being written.
    sink.onSent = [channel = channel_, call] {
        std::lock_guard lock(channel->mutex);
        if (channel->open) call->record->Raise(channel->stateLock, HttpStructData::kWaiting);
    };
    sink.onDone = [channel = channel_, call](WebStatus status, long code, const std::string& error) {
        std::lock_guard lock(channel->mutex);
        if (channel->open) channel->Complete(*call->record, status, code, error, call->reply);
    };
    auto request = WebRequest::Stream(std::move(pack.url), std::move(o), std::move(sink));

    std::lock_guard lock(channel_->mutex);
    if (channel_->inFlight.size() >= channel_->pruneAt) channel_->Prune();
    channel_->inFlight.push_back({request, record});
}

void HttpWorker::NotifyAbort() {
    std::vector<std::shared_ptr<WebRequest>> gone;
    {
        std::lock_guard lock(channel_->mutex);
        for (auto& f : channel_->inFlight) {
            auto record = f.record.lock();
            if (record && !record->AbortRequested()) continue;
            if (auto r = f.request.lock()) gone.push_back(std::move(r));
            f.request.reset();
        }
        channel_->Prune();
    }
    for (auto& r : gone) r->Abort();
}

void HttpWorker::SetMaxHostConnections(long n) { WebRequest::SetMaxHostConnections(std::max(1L, n)); }

}  // namespace quendra
