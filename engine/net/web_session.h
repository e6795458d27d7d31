// HTTP transfers driven by the thread that runs them. A producer with a thread of its own (the
// download thread) performs its transfer there, the sink's hooks included, instead of handing it
// to the loader's thread and sleeping until that one reports: one thread hand-over less per
// transfer. Connections stay open from one run to the next.
#pragma once

#include <memory>
#include <mutex>
#include <string>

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
    // Any thread: the run in progress ends with RequestCanceled, and so does every later one.
    void Close();

private:
    std::unique_ptr<HttpDriver> driver_;  // the running thread's
    std::mutex mutex_;                    // guards closed_ and current_
    bool closed_ = false;
    std::shared_ptr<WebRequest> current_;
};

}  // namespace quendra
