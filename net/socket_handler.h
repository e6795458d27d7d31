// The main-thread end of the socket: decoded packets wait here and go to the scripts one per frame.
#pragma once

#include "net/packet.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace quendra::SocketBase {

class SocketTcpClient;

class ISocketHandler {
public:
    virtual ~ISocketHandler() = default;
    virtual void HandlerData(SocketTcpClient* client, Protocol::Packet packet) = 0;
};

}  // namespace quendra::SocketBase

namespace quendra::SocketImpl {

// Main thread only.
class SocketHandler : public SocketBase::ISocketHandler {
public:
    // dispatch hands a body to the scripts as a socket message; socketHide ends the wait indicator's
    // socket wait for that id. Either may be empty (nothing to tell yet).
    using Dispatch = std::function<void(const Protocol::Packet&)>;
    using SocketHide = std::function<void(std::int32_t id)>;

    using Recycle = std::function<void(std::vector<std::uint8_t>&& body)>;

    explicit SocketHandler(Dispatch dispatch = {}, SocketHide socketHide = {});

    // Where a delivered packet's body goes (its client's pool); freed when unset.
    void SetRecycle(Recycle recycle) { recycle_ = std::move(recycle); }

    // Queues the packet; the client is not used.
    void HandlerData(SocketBase::SocketTcpClient* client, Protocol::Packet packet) override;

    // Delivers at most one queued packet. A delivery that throws is logged and the packet dropped;
    // the wait for its id still ends, since the reply did arrive.
    void MainThreadProcess();

    std::size_t Pending() const { return m_packetQueue.size(); }

private:
    std::queue<Protocol::Packet> m_packetQueue;
    Dispatch dispatch_;
    SocketHide socketHide_;
    Recycle recycle_;
};

}  // namespace quendra::SocketImpl
