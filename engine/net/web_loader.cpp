// The loader threads: the process's HTTP transfers on one libcurl multi handle (the game's HTTP
// queue runs through it too; only a WebSession's owner drives its own), file sources on another
// thread. The transfers themselves are HttpDriver's.
#include "engine/net/web_loader.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#include "engine/net/http_driver.h"
#include "engine/net/web_request.h"
#include "engine/net/web_request_access.h"

namespace quendra {
namespace {

using Access = WebRequestAccess;

// Lets WakeForAbort reach a running loader without going through Get(), which would start one.
// Null before construction ends and from the start of destruction, when an abort wakes nothing.
std::atomic<WebLoader*> gLoader{nullptr};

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
    driver_ = std::make_unique<HttpDriver>();
    hostLimit_ = WebRequest::MaxHostConnections();
    driver_->SetHostLimit(hostLimit_);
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
    driver_.reset();
    curl_global_cleanup();
}

void WebLoader::Wake() {
    if (driver_) driver_->Wake();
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
            driver_->CancelAll("the web loader stopped");
            return;
        }
        if (long limit = WebRequest::MaxHostConnections(); limit != hostLimit_) {
            hostLimit_ = limit;
            driver_->SetHostLimit(hostLimit_);
        }
        for (auto& r : incoming) driver_->Add(std::move(r));
        driver_->Step();
        // Idle, only a new request or the stop has anything for this thread, and both wake it
        // (the wake-up is remembered until the next poll): it sleeps instead of ticking.
        driver_->Poll(std::chrono::milliseconds(driver_->empty() ? 3600 * 1000 : 50));
    }
}

void WebLoader::FileLoop() {
    for (;;) {
        std::shared_ptr<WebRequest> next;
        {
            std::unique_lock lock(mutex_);
            fileCv_.wait(lock, [this] { return stop_ || !fileQueue_.empty(); });
            // Stop is tested before the queue, so waiting requests are cancelled below and not
            // served during shutdown. next then stays null and ends the loop.
            if (!stop_) {
                next = std::move(fileQueue_.front());
                fileQueue_.pop_front();
            }
        }
        if (!next) break;
        // Called without the lock, so requests can be queued while a large file is read. One
        // thread serves them in the order submitted.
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
