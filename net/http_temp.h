// HttpTemp: the login verification post of the account bridge and a blocking GET for the scripts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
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
    // A verification reply is a number; anything longer is no reply.
    static constexpr std::size_t kMaxLoginReply = 64 * 1024;

    // How a verification post ended: the reply text, or a failure (already logged).
    struct LoginReply {
        bool ok = false;
        std::string text;
    };

    // Posts `jsonStr` as a form body (keep-alive off, 15 s, web addresses only: the address comes
    // from the login servers) and returns at once. The outcome reaches the main thread through
    // the hand-off at the start of a later frame; a failure is logged there, once.
    static void PostSend(const std::string& url, const std::string& jsonStr);
    // Main thread (the account bridge, once per frame): the next outcome handed over, in posting
    // order of completion, if any.
    [[nodiscard]] static std::optional<LoginReply> TakeLoginReply();
    // Posts still running or outcomes not yet taken.
    static bool HasPendingPosts();

    // Blocking GET with NetWorkConfig::timeOut; the whole body, as it came, as a ByteBuffer
    // reader. Nullopt with `error` set when it fails (the script binding raises it).
    [[nodiscard]] static std::optional<ByteBuffer> SendFight(const std::string& url, std::string& error);

    // The posts in flight and the outcomes handed over (main thread only: an outcome travels
    // from the loader's thread through HandOff::Post, so no string is shared between threads).
    // The shell context's reset aborts and forgets them; post numbers are never reused.
    struct PostsState {
        std::map<std::uint64_t, std::shared_ptr<WebRequest>> inFlight;  // by post number
        std::deque<LoginReply> replies;
        std::uint64_t lastId = 0;
        void Reset();
    };
};

}  // namespace quendra
