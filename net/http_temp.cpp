// HttpTemp: login verification posts in flight, and the scripts' blocking fetch.
#include "net/http_temp.h"

#include <chrono>

#include "framework/shell_context.h"
#include "net/net_work_config.h"
#include "net/net_work_helper.h"

namespace quendra {
namespace {

std::deque<std::shared_ptr<WebRequest>>& Posts() { return ShellContext::State<HttpTemp::PostsState>().posts; }

}  // namespace

void HttpTemp::PostSend(const std::string& url, const std::string& jsonStr) {
    WebRequestOptions options;
    options.timeoutMs = kPostTimeoutMs;
    options.keepAlive = false;
    Posts().push_back(WebRequest::Post(url, jsonStr, "application/x-www-form-urlencoded", options));
}

std::optional<std::string> HttpTemp::TakeLoginResult() {
    auto& posts = Posts();
    while (!posts.empty() && posts.front()->isDone()) {
        auto request = std::move(posts.front());
        posts.pop_front();
        if (!request->ok()) {
            LogWebFailure(*request);
            continue;
        }
        // An empty reply means nothing is waiting, exactly as an empty pending result does.
        if (!request->text().empty()) return request->text();
    }
    return std::nullopt;
}

bool HttpTemp::HasPendingPosts() { return !Posts().empty(); }

std::optional<ByteBuffer> HttpTemp::SendFight(const std::string& url, std::string& error) {
    WebRequestOptions options;
    options.contentType = "application/json";
    options.timeoutMs = NetWorkConfig::timeOut > 0 ? NetWorkConfig::timeOut : 0;
    options.receiveBufferSize = kFightChunk;
    auto request = WebRequest::Get(url, options);
    // The transfer's own time-out ends it; this wait only guards against a loader that stopped.
    const auto limit = std::chrono::milliseconds(options.timeoutMs > 0 ? options.timeoutMs + 5000 : 24L * 3600 * 1000);
    if (!request->WaitBlocking(limit)) {
        request->Abort();
        error = "SendFight: no answer from " + url;
        return std::nullopt;
    }
    if (!request->ok()) {
        error = std::string("SendFight ") + WebStatusName(request->status()) + ": " + request->error();
        return std::nullopt;
    }
    error.clear();
    return ByteBuffer(std::string_view(request->text()));
}

void HttpTemp::PostsState::Reset() {
    for (auto& r : posts) r->Abort();
    posts.clear();
}

}  // namespace quendra
