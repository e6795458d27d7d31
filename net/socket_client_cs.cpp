// The game's TCP client: codec and handler made with the connection.
#include "net/socket_client_cs.h"

#include "net/code_factory.h"
#include "net/net_work_panel_ui.h"
#include "net/server_call_back_msg.h"

namespace quendra::SocketImpl {

// Joins the TCP base class to the game's codec and packet handler. By default a received packet's
// body goes to the scripts with its header as the command, and the socket wait for that id is
// ended through the second hook.
SocketClient_CS::SocketClient_CS(SocketBase::AddressFamily addressFamily, SocketBase::SocketType socketType,
                                 SocketBase::ProtocolType protocolType)
    : SocketClient_CS(
          [](const Protocol::Packet& p) { ServerCallBackMsg::Instance().HandlerData(std::span<const std::uint8_t>(p.ByteBuf), p.Header); },
          [](std::int32_t id) { NetWorkPanelUI::onSocketHide(id); }) {}

SocketClient_CS::SocketClient_CS(SocketHandler::Dispatch dispatch, SocketHandler::SocketHide socketHide)
    : handler_(std::make_unique<SocketHandler>(std::move(dispatch), std::move(socketHide))) {
    auto codec = std::make_shared<CodeFactory>(MaxBodySize());
    codec->Init();
    facotry = std::move(codec);
    handler = handler_.get();
    handler_->SetRecycle([this](std::vector<std::uint8_t>&& body) { Recycle(std::move(body)); });
}

// Closed here rather than left to the base destructor: handler_ is destroyed before the base part,
// whose handler pointer still refers to it.
SocketClient_CS::~SocketClient_CS() { CloseSocket(); }

bool SocketClient_CS::Connect(const std::string& address, std::uint16_t port, SocketBase::ConnectCallBack callback,
                              bool isHost, std::string& error) {
    return StartConnect(address, port, isHost, std::move(callback), error);
}

void SocketClient_CS::MainThreadProcess() {
    SocketTcpClient::MainThreadProcess();
    // The base step may run the connect callback, which can close this client; a closed client
    // delivers no more packets.
    if (!ownerClosed()) handler_->MainThreadProcess();
}

void SocketClient_CS::Send(Protocol::Packet packet) { SocketTcpClient::Send(std::move(packet)); }

}  // namespace quendra::SocketImpl
