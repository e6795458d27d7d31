// SocketClient_CS: the game's TCP client, with its own codec and main-thread packet handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/socket_handler.h"
#include "net/socket_tcp_client.h"

namespace quendra::SocketImpl {

class SocketClient_CS : public SocketBase::SocketTcpClient {
public:
    // Received bodies go to the scripts as socket messages; each delivery ends the wait for its id.
    SocketClient_CS(SocketBase::AddressFamily addressFamily = SocketBase::AddressFamily::InterNetwork,
                    SocketBase::SocketType socketType = SocketBase::SocketType::Stream,
                    SocketBase::ProtocolType protocolType = SocketBase::ProtocolType::Tcp);
    // With a handler of the caller's (tests, tools).
    SocketClient_CS(SocketHandler::Dispatch dispatch, SocketHandler::SocketHide socketHide);
    ~SocketClient_CS() override;

    // Starts connecting and returns at once; the callback runs from MainThreadProcess. With `isHost`
    // the name is resolved on the socket thread; otherwise `address` must be a literal IP address
    // (false, `error` set, nothing started when it is not).
    [[nodiscard]] bool Connect(const std::string& address, std::uint16_t port, SocketBase::ConnectCallBack callback,
                               bool isHost, std::string& error);

    // The base hand-off, then at most one packet to the scripts.
    void MainThreadProcess() override;
    void Send(Protocol::Packet packet) override;

    SocketBase::ICodeFacotry& codeFactory() { return *facotry; }
    SocketHandler& socketHandler() { return *handler_; }

private:
    std::unique_ptr<SocketHandler> handler_;
};

}  // namespace quendra::SocketImpl
