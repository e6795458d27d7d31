// HttpTemp: the login verification post of the account bridge and a blocking GET for the scripts.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/web_request.h"
#include "net/byte_buffer.h"

namespace quendra {

struct HttpTemp {
    static constexpr long kPostTimeoutMs = 15000;
    static constexpr long kFightChunk = 65536;

    // Posts `jsonStr` as a form body (keep-alive off, 15 s) and returns at once. The reply text
    // becomes the pending login result; a failure is logged and leaves none.
    static void PostSend(const std::string& url, const std::string& jsonStr);
    // Main thread, once per frame (the account bridge): the next reply that arrived, if any.
    // Failed posts are logged here, once.
    [[nodiscard]] static std::optional<std::string> TakeLoginResult();
    static bool HasPendingPosts();

    // Blocking GET with NetWorkConfig::timeOut; the whole body, as it came, as a ByteBuffer
    // reader. Nullopt with `error` set when it fails (the script binding raises it).
    [[nodiscard]] static std::optional<ByteBuffer> SendFight(const std::string& url, std::string& error);

    // The posts in flight (main thread only: made and harvested there). The shell context's reset
    // aborts and forgets them.
    struct PostsState {
        std::deque<std::shared_ptr<WebRequest>> posts;
        void Reset();
    };
};

}  // namespace quendra
