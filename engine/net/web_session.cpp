// WebSession: one caller-driven multi handle.
#include "engine/net/web_session.h"

#include <algorithm>
#include <chrono>

#include "engine/net/http_driver.h"
#include "engine/net/web_loader.h"
#include "engine/net/web_request_access.h"

namespace quendra {
namespace {
// How long a run sleeps between its own checks (aborts, idle and low-speed limits) when the
// transfer is quiet; a byte, a close or Close() wakes it sooner.
constexpr std::chrono::milliseconds kQuietCheck{50};
}  // namespace

WebSession::WebSession() {
    // The loader sets the HTTP library up for the whole process, once.
    (void)WebLoader::Get();
    driver_ = std::make_unique<HttpDriver>();
}

WebSession::~WebSession() {
    Close();
    driver_->CancelAll("the session closed");
    // Another scheme's request wakes this session when it ends: it must have ended first.
    for (auto& r : current_)
        while (!r->WaitBlocking(std::chrono::seconds(1))) {
        }
}

std::shared_ptr<WebRequest> WebSession::Run(std::string url, WebRequestOptions options, WebStreamSink sink) {
    auto request = Start(std::move(url), std::move(options), std::move(sink));
    while (!request->isDone()) Pump(kQuietCheck);
    return request;
}

std::shared_ptr<WebRequest> WebSession::Start(std::string url, WebRequestOptions options, WebStreamSink sink) {
    const bool http = ServedOverHttp(url, options);
    if (!http) {
        // Done on the loader's thread: the owner hears of it through its Pump.
        sink.onDone = [done = std::move(sink.onDone), this](WebStatus status, long code, const std::string& error) {
            if (done) done(status, code, error);
            Wake();
        };
    }
    auto request = WebRequestAccess::Make(std::move(url), std::move(options), std::move(sink));
    // The caller holds its own count of the work: the request's end must not wake a waiting
    // frame loop before the caller has done with the result. Released before any other thread
    // can end the request, since the count is the owner's to touch.
    WebRequestAccess::ReleaseWork(*request);
    bool closed;
    {
        std::lock_guard lock(mutex_);
        closed = closed_;
        if (!closed) current_.push_back(request);
    }
    if (closed) {
        WebRequestAccess::Finish(*request, WebStatus::RequestCanceled, 0, "the session closed");
        return request;
    }
    // Outside the lock: a request the library refuses ends here, its hooks with it. One that
    // Close() aborted meanwhile ends at the next Pump (or, for a file, on the loader's thread).
    if (http) {
        driver_->Add(request);
    } else {
        WebRequestAccess::Submit(request);
    }
    return request;
}

void WebSession::Pump(std::chrono::milliseconds maxWait) {
    driver_->Step();
    if (busy()) driver_->Poll(maxWait);
}

bool WebSession::busy() {
    std::lock_guard lock(mutex_);
    std::erase_if(current_, [](const auto& r) { return r->isDone(); });
    return !current_.empty();
}

void WebSession::Wake() { driver_->Wake(); }

void WebSession::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (auto& r : current_) r->Abort();
    driver_->Wake();
}

}  // namespace quendra
