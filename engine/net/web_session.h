// HTTP transfers driven by the thread that runs them. A producer with a thread of its own (the
// download thread) performs its transfer there, the sink's hooks included, instead of handing it
// to the loader's thread and sleeping until that one reports: one thread hand-over less per
// transfer. Connections stay open from one run to the next.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/web_request.h"

namespace quendra {

class HttpDriver;

class WebSession {
public:
    WebSession();
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // Blocks the calling thread until the request is done; the sink's hooks run on it. Addresses
    // the HTTP library does not serve go to the loader, as WebRequest::Stream sends them, and are
    // awaited. One thread at a time. The request does not count as hand-off work: a caller that
    // the main thread waits on holds its own HandOff::Work until it has used the result.
    std::shared_ptr<WebRequest> Run(std::string url, WebRequestOptions options, WebStreamSink sink);

    // The same without blocking: the transfer moves while the owner calls Pump. Another scheme's
    // request runs on the loader (its hooks there) and wakes the owner's Pump when done.
    std::shared_ptr<WebRequest> Start(std::string url, WebRequestOptions options, WebStreamSink sink);
    // Owner thread: moves the transfers on, then, while any is left, sleeps until one can move,
    // Wake() or `maxWait`.
    void Pump(std::chrono::milliseconds maxWait);
    // Owner thread: a started request is not done yet.
    bool busy();
    // Any thread: makes a Pump in progress (or the next one) return.
    void Wake();
    // Any thread: the runs in progress end with RequestCanceled (at the owner's next Pump), and
    // so does every later one.
    void Close();

private:
    std::unique_ptr<HttpDriver> driver_;  // the running thread's
    std::mutex mutex_;                    // guards closed_ and current_
    bool closed_ = false;
    std::vector<std::shared_ptr<WebRequest>> current_;
};

}  // namespace quendra
