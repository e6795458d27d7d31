// The development TCP game server: its own framing (independent of the shell's codec), one thread.
#include "tools/devserver/game_tcp.h"

#include <asio.hpp>

#include <array>
#include <deque>
#include <thread>

#include <nlohmann/json.hpp>

namespace quendra::devserver {
namespace {

using asio::ip::tcp;

// Far above any test's frames; a peer's length beyond it closes the connection.
constexpr std::int64_t kMaxBody = 64ll << 20;

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// Shifts an unsigned copy, so negative values keep their bit pattern: 258 becomes 00 00 01 02 and
// -1 becomes ff ff ff ff.
void PutBigEndian(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Reads through unsigned char because a plain char of 0x80 or more could be sign-extended and
// spoil the higher bytes. The caller must have four bytes at p.
std::int32_t GetBigEndian(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::int32_t>(std::uint32_t{u[0]} << 24 | std::uint32_t{u[1]} << 16 | std::uint32_t{u[2]} << 8 |
                                     u[3]);
}

// Appends to `out` as it goes, so a failure can leave earlier frames there; Parse then drops the
// whole configuration. A frame with neither body nor body_size gets an empty body, and body wins
// when both are given.
bool ReadFrames(const nlohmann::json& j, const char* key, std::vector<GameFrame>& out, std::string& error) {
    if (!j.is_array()) {
        error = std::string(key) + " must be an array of {id, body | body_size}";
        return false;
    }
    for (const auto& f : j) {
        if (!f.is_object() || !f.contains("id") || !f["id"].is_number_integer()) {
            error = std::string(key) + ": every frame needs an integer id";
            return false;
        }
        GameFrame frame{f["id"].get<std::int32_t>(), {}};
        if (f.contains("body")) {
            if (!f["body"].is_string()) {
                error = std::string(key) + ": body must be a string";
                return false;
            }
            frame.body = f["body"].get<std::string>();
        } else if (f.contains("body_size")) {
            if (!f["body_size"].is_number_unsigned() || f["body_size"].get<std::int64_t>() > kMaxBody) {
                error = std::string(key) + ": body_size must be 0.." + std::to_string(kMaxBody);
                return false;
            }
            const auto n = f["body_size"].get<std::size_t>();
            frame.body.resize(n);
            // The filler repeats the alphabet: byte 25 is 'z' and byte 26 is 'a' again, so a
            // receiver can check the content by position.
            for (std::size_t i = 0; i < n; ++i) frame.body[i] = static_cast<char>('a' + i % 26);
        }
        out.push_back(std::move(frame));
    }
    return true;
}

// An absent key succeeds and leaves `out` alone, which is how the defaults in GameTcpConfig
// survive. The type is tested before get, which would otherwise throw or convert, for example a
// boolean into a number.
template <class T>
bool ReadValue(const nlohmann::json& j, const char* key, T& out, std::string& error) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    bool ok;
    if constexpr (std::is_same_v<T, bool>) {
        ok = v.is_boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
        ok = v.is_string();
    } else {
        ok = v.is_number_integer();
    }
    if (!ok) {
        error = std::string("game_tcp.") + key + " has the wrong type";
        return false;
    }
    out = v.get<T>();
    return true;
}

// Keeps "absent" apart from 0: an empty optional means the event does not happen, while 0 means it
// happens before the first packet.
bool ReadCount(const nlohmann::json& j, const char* key, std::optional<std::size_t>& out, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number_unsigned()) {
        error = std::string("game_tcp.") + key + " must be a non-negative integer";
        return false;
    }
    out = j[key].get<std::size_t>();
    return true;
}

// One accepted connection. Its handlers run on the server's single io thread, so the fields need
// no lock. Pending operations hold a shared_ptr to the session, which keeps it alive until the
// last one finishes. The config and hooks are references and must outlive it.
struct Session : std::enable_shared_from_this<Session> {
    Session(tcp::socket s, const GameTcpConfig& c, const GameTcpServer::PacketHook& h,
            const GameTcpServer::CloseHook& ch)
        : socket(std::move(s)), timer(socket.get_executor()), config(c), hook(h), closeHook(ch) {}

    tcp::socket socket;
    // Declared after the socket because the constructor takes the timer's executor from it.
    asio::steady_timer timer;
    const GameTcpConfig& config;
    const GameTcpServer::PacketHook& hook;
    const GameTcpServer::CloseHook& closeHook;
    std::array<char, 65536> buffer{};
    std::string pending;
    // Counts complete packets on this connection, including those left unanswered; closeAfter and
    // badFrameAfter are compared with it.
    std::size_t handled = 0;
    std::deque<std::string> out;
    // True from the start of a write until Write finds nothing left to send, including the pauses
    // between single bytes.
    bool writing = false;
    bool closeWhenFlushed = false;
    bool closed = false;
    std::uint64_t floodCount = 0;

    void Begin() {
        std::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // A small window fills sooner, so a peer's unsent bytes back up at once.
        if (config.neverRead) socket.set_option(asio::socket_base::receive_buffer_size(4096), ignored);
        if (!config.onConnect.empty()) {
            std::string bytes;
            for (const auto& f : config.onConnect) bytes += EncodeGameFrame(f);
            Queue(std::move(bytes));
        }
        // Runs with handled still 0, so a close_after or bad_frame_after of 0 takes effect right
        // after the on_connect frames.
        AfterPacket();
        // If on_connect frames are already being written, their completion calls Write again and
        // the flood starts from there.
        if (config.flood && !writing) Write();
        if (!config.neverRead) Read();
    }

    // The next run of flood frames: as many as fit in one write.
    std::string FloodChunk() {
        std::string bytes;
        bytes.reserve(4096 * 16);
        // 4096 frames of 16 bytes make 65536 bytes. The count carries on across chunks; for count
        // 5 the four words are 1, 8, 0 and 5.
        for (int i = 0; i < 4096; ++i, ++floodCount) {
            PutBigEndian(bytes, 1);
            PutBigEndian(bytes, 8);
            PutBigEndian(bytes, static_cast<std::int32_t>(floodCount >> 32));
            PutBigEndian(bytes, static_cast<std::int32_t>(floodCount & 0xffffffffu));
        }
        return bytes;
    }

    // Keeps one read outstanding and starts the next only after Cut has handled what arrived. The
    // end of the stream also arrives as an error and closes the session.
    void Read() {
        if (closed) return;
        socket.async_read_some(asio::buffer(buffer), [self = shared_from_this()](std::error_code ec, std::size_t n) {
            if (ec || self->closed) return self->Close();
            self->pending.append(self->buffer.data(), n);
            self->Cut();
            self->Read();
        });
    }

    // Handles every complete frame in `pending` and keeps the rest for the next read. With 20
    // bytes holding a frame of body length 4 and then a header announcing 5, the first 12 are
    // handled and 8 stay.
    void Cut() {
        std::size_t at = 0;
        // Handle can close the session through AfterPacket, so `closed` is tested again before
        // each frame.
        while (!closed && pending.size() - at >= 8) {
            const std::int32_t id = GetBigEndian(pending.data() + at);
            const std::int32_t length = GetBigEndian(pending.data() + at + 4);
            // Must come before the casts below, where a negative length would turn into a huge
            // size.
            if (length < 0 || length > kMaxBody) return Close();
            if (pending.size() - at < 8 + static_cast<std::size_t>(length)) break;
            std::string body = pending.substr(at + 8, static_cast<std::size_t>(length));
            at += 8 + static_cast<std::size_t>(length);
            Handle(id, std::move(body));
        }
        // Erases once after the loop rather than per frame, which would move the remaining bytes
        // each time.
        pending.erase(0, at);
    }

    void Handle(std::int32_t id, std::string body) {
        // Called before any answer or close, so a packet is reported ahead of the close it causes.
        if (hook) hook(id, body.size());
        if (!config.silent) {
            // A scripted reply replaces the echo. An empty frame list therefore mutes that one id,
            // since Queue ignores empty bytes.
            if (auto it = config.replies.find(id); it != config.replies.end()) {
                std::string bytes;
                for (const auto& f : it->second) bytes += EncodeGameFrame(f);
                Queue(std::move(bytes));
            } else if (config.echo) {
                Queue(EncodeGameFrame({id, std::move(body)}));
            }
        }
        ++handled;
        AfterPacket();
    }

    // Tests for equality, and handled grows by one per packet, so each event fires once per
    // connection. When both counts are equal the bad header is queued first and still goes out
    // before the close.
    void AfterPacket() {
        if (config.badFrameAfter && handled == *config.badFrameAfter) {
            std::string header;
            PutBigEndian(header, 0);
            PutBigEndian(header, config.badFrameLength);
            Queue(std::move(header));
        }
        if (config.closeAfter && handled == *config.closeAfter) {
            closeWhenFlushed = true;
            // With a write in progress, the close is left to Write, which does it once the queue
            // is empty.
            if (!writing) Close();
        }
    }

    // Starts a write only when none is running, because two async_write calls on one socket must
    // not overlap; otherwise the running write's completion picks the bytes up.
    void Queue(std::string bytes) {
        if (bytes.empty() || closed) return;
        if (config.byteAtATime) {
            for (char c : bytes) out.emplace_back(1, c);
        } else {
            out.push_back(std::move(bytes));
        }
        if (!writing) Write();
    }

    void Write() {
        if (closed) return;
        // Flood frames are made only when nothing else waits, so answers go out between chunks. A
        // pending close stops the flood, or the queue would never drain.
        if (out.empty() && config.flood && !closeWhenFlushed) out.push_back(FloodChunk());
        if (out.empty()) {
            writing = false;
            if (closeWhenFlushed) Close();
            return;
        }
        writing = true;
        // async_write does not copy its buffer, so the handler holds the chunk until the write is
        // done.
        auto chunk = std::make_shared<std::string>();
        if (config.byteAtATime) {
            *chunk = std::move(out.front());
            out.pop_front();
        } else {
            // Joins all that queued up during the previous write into a single one.
            for (auto& piece : out) *chunk += piece;
            out.clear();
        }
        asio::async_write(socket, asio::buffer(*chunk), [self = shared_from_this(), chunk](std::error_code ec, std::size_t) {
            if (ec) return self->Close();
            if (!self->config.byteAtATime) return self->Write();
            // `writing` stays true during the pause, so a Queue call in between adds bytes without
            // starting a second write.
            self->timer.expires_after(std::chrono::milliseconds(1));
            self->timer.async_wait([self](std::error_code e) {
                if (!e) self->Write();
            });
        });
    }

    // Can be reached several times, as cancelled operations complete with an error and call it
    // again; the flag lets the close hook run only once.
    void Close() {
        if (closed) return;
        closed = true;
        std::error_code ignored;
        timer.cancel();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        if (closeHook) closeHook();
    }
};

}  // namespace

// Id 7 with body "hi" gives 00 00 00 07, 00 00 00 02, then the two body bytes.
std::string EncodeGameFrame(const GameFrame& frame) {
    std::string bytes;
    bytes.reserve(8 + frame.body.size());
    PutBigEndian(bytes, frame.id);
    PutBigEndian(bytes, static_cast<std::int32_t>(frame.body.size()));
    bytes += frame.body;
    return bytes;
}

std::optional<GameTcpConfig> GameTcpConfig::Parse(const nlohmann::json& j, std::string& error) {
    GameTcpConfig c;
    if (!j.is_object()) {
        error = "game_tcp must be an object";
        return std::nullopt;
    }
    // The chain stops at the first failure, so `error` names the first bad key.
    if (!ReadValue(j, "host", c.host, error) || !ReadValue(j, "port", c.port, error) ||
        !ReadValue(j, "echo", c.echo, error) || !ReadValue(j, "byte_at_a_time", c.byteAtATime, error) ||
        !ReadValue(j, "silent", c.silent, error) || !ReadValue(j, "flood", c.flood, error) ||
        !ReadValue(j, "never_read", c.neverRead, error) || !ReadValue(j, "bad_frame_length", c.badFrameLength, error) ||
        !ReadCount(j, "close_after", c.closeAfter, error) || !ReadCount(j, "bad_frame_after", c.badFrameAfter, error))
        return std::nullopt;
    if (!IsLoopback(c.host)) {
        error = "game_tcp.host must be a loopback address";
        return std::nullopt;
    }
    if (c.port < 0 || c.port > 65535) {
        error = "game_tcp.port must be 0..65535";
        return std::nullopt;
    }
    if (j.contains("on_connect") && !ReadFrames(j["on_connect"], "game_tcp.on_connect", c.onConnect, error))
        return std::nullopt;
    if (j.contains("replies")) {
        if (!j["replies"].is_object()) {
            error = "game_tcp.replies must be an object of message id: frames";
            return std::nullopt;
        }
        for (const auto& [key, frames] : j["replies"].items()) {
            std::int32_t id = 0;
            try {
                std::size_t used = 0;
                id = std::stoi(key, &used);
                // stoi stops at the first character it cannot use: "12x" yields 12 with 2 of 3
                // characters used. The throw sends that case to the same message as text without
                // digits or out of range.
                if (used != key.size()) throw std::invalid_argument(key);
            } catch (const std::exception&) {
                error = "game_tcp.replies: \"" + key + "\" is not a message id";
                return std::nullopt;
            }
            // Keys such as "7" and "07" give the same id, and their frames are then appended to
            // one list.
            if (!ReadFrames(frames, "game_tcp.replies", c.replies[id], error)) return std::nullopt;
        }
    }
    return c;
}

// `io` is declared first so that it is destroyed last, after the acceptor and the sessions held
// here that use it.
struct GameTcpServer::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::vector<std::weak_ptr<Session>> sessions;
    // A session that never reads has no operation of its own keeping it alive.
    std::vector<std::shared_ptr<Session>> unread;
    std::thread thread;
    const GameTcpConfig* config = nullptr;
    const PacketHook* hook = nullptr;
    const CloseHook* closeHook = nullptr;

    // Each accepted connection starts the next accept. Stop ends the chain by closing the
    // acceptor, which completes the pending accept with an error.
    void Accept() {
        acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
            if (ec) return;
            auto session = std::make_shared<Session>(std::move(socket), *config, *hook, *closeHook);
            // Sessions that have ended leave expired entries, which are dropped here so the list
            // does not grow with every connection.
            std::erase_if(sessions, [](const auto& w) { return w.expired(); });
            sessions.push_back(session);
            if (config->neverRead) unread.push_back(session);
            session->Begin();
            Accept();
        });
    }
};

GameTcpServer::GameTcpServer(GameTcpConfig config, PacketHook onPacket, CloseHook onClose)
    : config_(std::move(config)), onPacket_(std::move(onPacket)), onClose_(std::move(onClose)) {}

GameTcpServer::~GameTcpServer() { Stop(); }

// Starting a running server does nothing and succeeds. `impl_` is set only at the end, so a failed
// start leaves the object ready for another try.
bool GameTcpServer::Start(std::string& error) {
    if (impl_) return true;
    auto impl = std::make_shared<Impl>();
    impl->config = &config_;
    impl->hook = &onPacket_;
    impl->closeHook = &onClose_;
    std::error_code ec;
    // make_address takes numeric addresses only, so the name is replaced first.
    const std::string host = config_.host == "localhost" ? "127.0.0.1" : config_.host;
    const tcp::endpoint endpoint(asio::ip::make_address(host, ec), static_cast<std::uint16_t>(config_.port));
    if (!ec) impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "game_tcp cannot listen on " + host + ":" + std::to_string(config_.port) + ": " + ec.message();
        return false;
    }
    // Port 0 lets the system choose, so the real port is read back from the bound socket.
    port_ = impl->acceptor.local_endpoint().port();
    // Must precede the thread: run returns at once when the io_context has no work.
    impl->Accept();
    impl->thread = std::thread([raw = impl.get()] { raw->io.run(); });
    impl_ = std::move(impl);
    return true;
}

// Must be called from a thread other than the server's, so not from a hook, because it joins that
// thread. Close hooks of open connections run before it returns.
void GameTcpServer::Stop() {
    if (!impl_) return;
    Impl* impl = impl_.get();
    // Posted so that the acceptor and sessions are touched only on the io thread, in turn with
    // their handlers.
    asio::post(impl->io, [impl] {
        std::error_code ignored;
        impl->acceptor.close(ignored);
        for (auto& w : impl->sessions)
            if (auto s = w.lock()) s->Close();
        impl->io.stop();
    });
    if (impl->thread.joinable()) impl->thread.join();
    impl_.reset();
}

}  // namespace quendra::devserver
