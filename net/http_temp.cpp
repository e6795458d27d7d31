// HttpTemp: login verification posts in flight, and the scripts' blocking fetch.
#include "net/http_temp.h"

#include <chrono>
#include <cstdint>

#include "engine/core/hand_off.h"
#include "framework/shell_context.h"
#include "net/net_work_config.h"
#include "net/net_work_helper.h"

namespace quendra {
namespace {

HttpTemp::PostsState& Posts() { return ShellContext::State<HttpTemp::PostsState>(); }

// Main thread, at the start of the frame after the post ended.
void Finished(std::uint64_t id, WebStatus status, const std::string& error, std::string text) {
    auto& posts = Posts();
    // A post forgotten by a reset meanwhile has no outcome.
    if (posts.inFlight.erase(id) == 0) return;
    if (status != WebStatus::Success) {
        LogWebFailure(status, error);
        posts.replies.push_back({false, {}});
        return;
    }
    posts.replies.push_back({true, std::move(text)});
}

}  // namespace

void HttpTemp::PostSend(const std::string& url, const std::string& jsonStr) {
    WebRequestOptions options;
    options.method = "POST";
    options.body = jsonStr;
    options.contentType = "application/x-www-form-urlencoded";
    options.timeoutMs = kPostTimeoutMs;
    options.keepAlive = false;
    options.webOnly = true;
    options.maxReplyBytes = kMaxLoginReply;
    auto& posts = Posts();
    const std::uint64_t id = ++posts.lastId;
    // The loader's thread alone touches the body until onDone, which runs last and moves it
    // into the function the hand-off carries to the main thread.
    auto body = std::make_shared<std::string>();
    WebStreamSink sink;
    sink.onData = [body](std::string_view bytes) {
        body->append(bytes);
        return true;
    };
    sink.onDone = [body, id](WebStatus status, long, const std::string& error) {
        HandOff::Post([id, status, error, text = std::move(*body)]() mutable {
            Finished(id, status, error, std::move(text));
        });
    };
    posts.inFlight[id] = WebRequest::Stream(url, std::move(options), std::move(sink));
}

std::optional<HttpTemp::LoginReply> HttpTemp::TakeLoginReply() {
    auto& replies = Posts().replies;
    if (replies.empty()) return std::nullopt;
    LoginReply r = std::move(replies.front());
    replies.pop_front();
    return r;
}

bool HttpTemp::HasPendingPosts() { return !Posts().inFlight.empty() || !Posts().replies.empty(); }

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
    for (auto& [id, r] : inFlight) r->Abort();
    inFlight.clear();
    replies.clear();
}

}  // namespace quendra
