// A development game server on loopback speaking the socket packet format (8-byte big-endian
// header: id, body length; then the body): echo, scripted replies by message id, and faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quendra::devserver {

struct GameFrame {
    std::int32_t id = 0;
    std::string body;
};

// Keys in tools/devserver/GAME.md ("game_tcp").
struct GameTcpConfig {
    std::string host = "127.0.0.1";
    int port = 0;
    bool echo = true;                                     // answer an unscripted packet with itself
    std::map<std::int32_t, std::vector<GameFrame>> replies;  // by message id, written in one piece
    std::vector<GameFrame> onConnect;                     // written in one piece after accepting
    std::optional<std::size_t> closeAfter;                // close after answering this many packets
    std::optional<std::size_t> badFrameAfter;             // then send a header with badFrameLength
    std::int32_t badFrameLength = -1;
    bool byteAtATime = false;                             // every byte its own write, 1 ms apart
    bool silent = false;                                  // read everything, never answer
    bool flood = false;      // after on_connect, endless 16-byte frames (id 1, body: 64-bit big-endian count)
    bool neverRead = false;  // never read from the connection (its sends back up in the peer)

    // Nothing, with `error` naming the key, when a key has the wrong type or the host is not loopback.
    static std::optional<GameTcpConfig> Parse(const nlohmann::json& j, std::string& error);
};

class GameTcpServer {
public:
    // Called on the server's thread for every packet received.
    using PacketHook = std::function<void(std::int32_t id, std::size_t bodySize)>;
    // Called on the server's thread when a connection ends, after its last packet's hook.
    using CloseHook = std::function<void()>;

    explicit GameTcpServer(GameTcpConfig config, PacketHook onPacket = {}, CloseHook onClose = {});
    ~GameTcpServer();
    GameTcpServer(const GameTcpServer&) = delete;
    GameTcpServer& operator=(const GameTcpServer&) = delete;

    // Binds and starts serving on its own thread.
    [[nodiscard]] bool Start(std::string& error);
    std::uint16_t port() const { return port_; }
    const std::string& host() const { return config_.host; }
    // Closes every connection and joins the thread.
    void Stop();

private:
    struct Impl;
    GameTcpConfig config_;
    PacketHook onPacket_;
    CloseHook onClose_;
    std::uint16_t port_ = 0;
    std::shared_ptr<Impl> impl_;
};

// The frame bytes: header (id, body length, big-endian) then the body.
std::string EncodeGameFrame(const GameFrame& frame);

}  // namespace quendra::devserver
