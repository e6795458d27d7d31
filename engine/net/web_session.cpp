// WebSession: one caller-driven multi handle.
#include "engine/net/web_session.h"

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

WebSession::~WebSession() = default;

std::shared_ptr<WebRequest> WebSession::Run(std::string url, WebRequestOptions options, WebStreamSink sink) {
    const bool http = ServedOverHttp(url, options);
    std::shared_ptr<WebRequest> request = http ? WebRequestAccess::Make(std::move(url), std::move(options), std::move(sink))
                                               : WebRequest::Stream(std::move(url), std::move(options), std::move(sink));
    // The caller blocks in this run and holds its own count of the work: the request's end
    // must not wake a waiting frame loop before the caller has done with the result.
    WebRequestAccess::ReleaseWork(*request);
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            if (http) WebRequestAccess::Finish(*request, WebStatus::RequestCanceled, 0, "the session closed");
            request->Abort();
            return request;
        }
        current_ = request;
    }
    if (http) {
        driver_->Add(request);
        for (;;) {
            driver_->Step();
            if (request->isDone()) break;
            driver_->Poll(kQuietCheck);
        }
    } else {
        while (!request->WaitBlocking(kQuietCheck)) {
        }
    }
    std::lock_guard lock(mutex_);
    current_.reset();
    return request;
}

void WebSession::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    if (current_) current_->Abort();
    driver_->Wake();
}

}  // namespace quendra
