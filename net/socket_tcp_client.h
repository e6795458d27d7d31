// SocketTcpClient: one game-server TCP connection on the socket thread (Asio): connect, a receive
// always outstanding that feeds the codec, sends on reusable slots, and the per-frame hand-off of
// the connect report and of received packets to the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "net/code_factory.h"
#include "net/packet.h"
#include "net/socket_handler.h"

namespace quendra::SocketBase {

enum class AddressFamily { InterNetwork = 2, InterNetworkV6 = 23 };
enum class SocketType { Stream = 1 };
enum class ProtocolType { Tcp = 6 };

// The socket error numbers the scripts know (the classic SocketError values).
enum class SocketError : int {
    Success = 0,
    SocketError = -1,
    OperationAborted = 995,
    AccessDenied = 10013,
    AddressFamilyNotSupported = 10047,
    AddressAlreadyInUse = 10048,
    AddressNotAvailable = 10049,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NoBufferSpaceAvailable = 10055,
    IsConnected = 10056,
    NotConnected = 10057,
    Shutdown = 10058,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostDown = 10064,
    HostUnreachable = 10065,
    HostNotFound = 11001,
    TryAgain = 11002,
    NoRecovery = 11003,
    NoData = 11004,
};
const char* SocketErrorName(SocketError error);
SocketError ToSocketError(const std::error_code& ec);

// A send slot: the encoded frame and whether a write of it is still in flight.
struct MySocketEventArgs {
    std::vector<std::uint8_t> Buffer;
    bool IsUsing = false;
};

// Called once on the main thread with Success when the connection is up, or with the error when
// resolving or connecting failed.
using ConnectCallBack = std::function<void(SocketError error)>;

// Main-thread object. The socket and its buffers live in a shared core that the socket thread's
// pending operations keep alive, so the client may be dropped while operations are in flight.
class SocketTcpClient {
public:
    static constexpr int m_bufferSize = 102400;

    SocketTcpClient(AddressFamily addressFamily = AddressFamily::InterNetwork, SocketType socketType = SocketType::Stream,
                    ProtocolType protocolType = ProtocolType::Tcp);
    virtual ~SocketTcpClient();
    SocketTcpClient(const SocketTcpClient&) = delete;
    SocketTcpClient& operator=(const SocketTcpClient&) = delete;

    // Main thread, every frame: the connect report, then at most one received packet to the handler.
    virtual void MainThreadProcess();
    // Queues the packet for the socket thread and returns; dropped when not connected.
    virtual void Send(Protocol::Packet packet);

    // Enqueues a packet as if received.
    void AddPacket(Protocol::Packet packet);
    // Main thread: takes the oldest received packet without the one-per-frame limit (benchmarks, tools).
    [[nodiscard]] std::optional<Protocol::Packet> TakePacket();
    // Main thread: a taken packet's body, done with, kept for packets to come.
    void Recycle(std::vector<std::uint8_t>&& body);
    // A socket exists and is connected, and nobody closed it.
    bool Connected() const;
    // Main thread. Later sends and deliveries are dropped at once; the socket itself is closed on the
    // socket thread.
    void CloseSocket();

    int connectState() const;   // 0 connecting or not connected, 1 connected, 2 connected and reported
    bool Closed() const;        // the peer closed, a receive or send failed, or the framing broke
    SocketError connectError() const;  // why resolving or connecting failed; Success until then
    std::size_t SendSlotCount() const;
    // Main thread: received packets not yet taken, and their frame bytes (header included).
    std::size_t PendingPackets() const;
    std::size_t PendingBytes() const;
    // The socket is not being read because the received queue is at its limit.
    bool ReceivePaused() const;
    // Sends handed to Send whose bytes the socket has not taken yet; 0 once closed.
    std::size_t QueuedSends() const;
    std::size_t QueuedSendBytes() const;

    // Bodies above this are a framing error (the connection closes). Set before connecting.
    static void SetMaxBodySize(std::size_t bytes);
    static std::size_t MaxBodySize();

    struct QueueLimits {
        std::size_t packets;
        std::size_t bytes;  // frame bytes, header included
    };
    // A slow main thread must not let a peer fill memory: once the received queue reaches either
    // limit the socket is not read (the peer is held back by TCP) until the main thread has taken it
    // down to half of both. Nothing is dropped or reordered; a read never asks for more than the
    // room left, so the queue passes the byte limit by less than one frame and never the count.
    static constexpr QueueLimits kDefaultReceiveLimits{65536, 64u << 20};
    // A send that would take the not-yet-written sends past either limit fails the connection
    // (NoBufferSpaceAvailable), as a failed send does.
    static constexpr QueueLimits kDefaultSendLimits{65536, 64u << 20};
    // A write that makes no progress for this long fails the connection (TimedOut).
    static constexpr std::chrono::milliseconds kDefaultSendTimeout{2000};
    // Read by each client when it is made.
    static void SetReceiveQueueLimits(QueueLimits limits);
    static void SetSendQueueLimits(QueueLimits limits);
    static void SetSendTimeout(std::chrono::milliseconds timeout);

protected:
    // Resolves `host` first when `resolve`, else parses it as a literal address. False (nothing
    // started) when the literal does not parse; `error` says why.
    [[nodiscard]] bool StartConnect(const std::string& host, std::uint16_t port, bool resolve, ConnectCallBack callback,
                                    std::string& error);

    bool ownerClosed() const { return ownerClosed_; }

    std::shared_ptr<ICodeFacotry> facotry;
    ISocketHandler* handler = nullptr;

private:
    struct Core;
    std::shared_ptr<Core> core_;
    ConnectCallBack connectCallBack;
    bool started_ = false;
    bool ownerClosed_ = false;
    bool failureReported_ = false;
};

}  // namespace quendra::SocketBase
