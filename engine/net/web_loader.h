// The web loader's background threads: one runs the HTTP transfers (all but a WebSession's) on a libcurl multi handle,
// one reads file:// and jar: sources, so a slow disk never holds up the network or the reverse.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace quendra {

class WebRequest;
class HttpDriver;

class WebLoader {
public:
    // Started on first use; stopped (in-flight requests cancelled) at process exit.
    static WebLoader& Get();
    // Wakes the HTTP thread so it sees an abort or a new setting at once; safe before the loader
    // started and after it is gone.
    static void WakeIfRunning();

    void SubmitHttp(std::shared_ptr<WebRequest> request);
    void SubmitFile(std::shared_ptr<WebRequest> request);

    ~WebLoader();
    WebLoader(const WebLoader&) = delete;
    WebLoader& operator=(const WebLoader&) = delete;

private:
    WebLoader();
    void HttpLoop();
    void FileLoop();
    void Wake();

    std::mutex mutex_;
    std::condition_variable fileCv_;
    std::deque<std::shared_ptr<WebRequest>> httpQueue_;
    std::deque<std::shared_ptr<WebRequest>> fileQueue_;
    bool stop_ = false;
    std::unique_ptr<HttpDriver> driver_;
    long hostLimit_ = 0;     // HTTP thread: the connection limit the multi handle has
    std::thread http_;
    std::thread file_;
};

}  // namespace quendra
