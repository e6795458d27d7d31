// One libcurl multi handle and the HTTP transfers on it, driven by the thread that owns it: the
// loader's HTTP thread, or a producer with a thread of its own (WebSession). Internal to engine/net.
#pragma once

#include <chrono>
#include <list>
#include <cstddef>
#include <memory>
#include <vector>

namespace quendra {

class WebRequest;
struct Transfer;

class HttpDriver {
public:
    HttpDriver();
    ~HttpDriver();
    HttpDriver(const HttpDriver&) = delete;
    HttpDriver& operator=(const HttpDriver&) = delete;

    // Owner thread. A request the HTTP library refuses ends with SetupFailure at once.
    void Add(std::shared_ptr<WebRequest> request);
    // Owner thread: moves every transfer on; ends the finished, aborted, idle and too slow ones.
    void Step();
    // Owner thread: sleeps until a transfer can move, Wake() or `maxWait`.
    void Poll(std::chrono::milliseconds maxWait);
    // Any thread; remembered until the next Poll.
    void Wake();
    // Owner thread: every transfer ends with RequestCanceled and `why`.
    void CancelAll(const char* why);
    void SetHostLimit(long limit);
    bool empty() const { return active_.empty(); }

private:
    std::list<std::unique_ptr<Transfer>>::iterator Remove(std::list<std::unique_ptr<Transfer>>::iterator it);

    static constexpr std::size_t kSpareHandles = 4;
    void* multi_ = nullptr;  // CURLM*, kept out of the header
    std::list<std::unique_ptr<Transfer>> active_;
    std::vector<void*> spare_;  // CURL* of ended transfers, reset for reuse
};

}  // namespace quendra
