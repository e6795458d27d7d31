// The socket thread's half of a connection and the main thread's hand-off.
#include "net/socket_tcp_client.h"

#include <asio.hpp>

#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/hand_off.h"
#include "engine/core/log.h"
#include "net/net_work_panel_ui.h"

namespace quendra::SocketBase {
namespace {

using asio::ip::tcp;

std::atomic<std::size_t> gMaxBodySize{SocketImpl::CodeFactory::kDefaultMaxBodySize};

// One thread runs every connection's completions. Never destroyed: connections dropped during exit
// must not find their thread gone.
class SocketIo {
public:
    static asio::io_context& Context() {
        static SocketIo* io = new SocketIo();
        return io->context_;
    }

private:
    SocketIo() : guard_(asio::make_work_guard(context_)), thread_([this] { Run(); }) { thread_.detach(); }

    void Run() {
        for (;;) {
            try {
                context_.run();
                return;
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                Log::Exception("unknown exception on the socket thread");
            }
        }
    }

    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

}  // namespace

const char* SocketErrorName(SocketError error) {
    switch (error) {
        case SocketError::Success: return "Success";
        case SocketError::SocketError: return "SocketError";
        case SocketError::OperationAborted: return "OperationAborted";
        case SocketError::AccessDenied: return "AccessDenied";
        case SocketError::AddressFamilyNotSupported: return "AddressFamilyNotSupported";
        case SocketError::AddressAlreadyInUse: return "AddressAlreadyInUse";
        case SocketError::AddressNotAvailable: return "AddressNotAvailable";
        case SocketError::NetworkDown: return "NetworkDown";
        case SocketError::NetworkUnreachable: return "NetworkUnreachable";
        case SocketError::ConnectionAborted: return "ConnectionAborted";
        case SocketError::ConnectionReset: return "ConnectionReset";
        case SocketError::NoBufferSpaceAvailable: return "NoBufferSpaceAvailable";
        case SocketError::IsConnected: return "IsConnected";
        case SocketError::NotConnected: return "NotConnected";
        case SocketError::Shutdown: return "Shutdown";
        case SocketError::TimedOut: return "TimedOut";
        case SocketError::ConnectionRefused: return "ConnectionRefused";
        case SocketError::HostDown: return "HostDown";
        case SocketError::HostUnreachable: return "HostUnreachable";
        case SocketError::HostNotFound: return "HostNotFound";
        case SocketError::TryAgain: return "TryAgain";
        case SocketError::NoRecovery: return "NoRecovery";
        case SocketError::NoData: return "NoData";
    }
    return "SocketError";
}

SocketError ToSocketError(const std::error_code& ec) {
    if (!ec) return SocketError::Success;
    if (ec == asio::error::host_not_found) return SocketError::HostNotFound;
    if (ec == asio::error::host_not_found_try_again) return SocketError::TryAgain;
    if (ec == asio::error::no_recovery) return SocketError::NoRecovery;
    if (ec == asio::error::no_data) return SocketError::NoData;
    if (ec == asio::error::service_not_found || ec == asio::error::socket_type_not_supported)
        return SocketError::HostNotFound;
    if (ec == asio::error::operation_aborted) return SocketError::OperationAborted;
    if (ec == asio::error::access_denied) return SocketError::AccessDenied;
    if (ec == asio::error::address_family_not_supported) return SocketError::AddressFamilyNotSupported;
    if (ec == asio::error::address_in_use) return SocketError::AddressAlreadyInUse;
    if (ec == std::errc::address_not_available) return SocketError::AddressNotAvailable;
    if (ec == asio::error::network_down) return SocketError::NetworkDown;
    if (ec == asio::error::network_unreachable) return SocketError::NetworkUnreachable;
    if (ec == asio::error::connection_aborted) return SocketError::ConnectionAborted;
    if (ec == asio::error::connection_reset || ec == asio::error::broken_pipe) return SocketError::ConnectionReset;
    if (ec == asio::error::no_buffer_space) return SocketError::NoBufferSpaceAvailable;
    if (ec == asio::error::already_connected) return SocketError::IsConnected;
    if (ec == asio::error::not_connected) return SocketError::NotConnected;
    if (ec == asio::error::shut_down) return SocketError::Shutdown;
    if (ec == asio::error::timed_out) return SocketError::TimedOut;
    if (ec == asio::error::connection_refused) return SocketError::ConnectionRefused;
    if (ec == asio::error::host_unreachable) return SocketError::HostUnreachable;
    return SocketError::SocketError;
}

// Everything here except the atomics and the locked queues is touched on the socket thread only.
struct SocketTcpClient::Core : std::enable_shared_from_this<Core> {
    Core() : io(SocketIo::Context()), resolver(io), ReceiveBuffer(m_bufferSize) {}

    asio::io_context& io;
    tcp::resolver resolver;
    std::optional<tcp::socket> clientSocket;
    std::shared_ptr<ICodeFacotry> facotry;
    std::vector<std::uint8_t> ReceiveBuffer;
    tcp::endpoint hostEndPoint;
    bool established = false;
    bool writing = false;

    std::atomic<int> connectState{0};
    std::atomic<int> connectError{0};  // SocketError of a failed resolve or connect; 0 none
    std::atomic<bool> Closed{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> closeRequested{false};

    mutable std::mutex packetsLock;
    std::deque<Protocol::Packet> m_packets;

    mutable std::mutex slotsLock;
    std::vector<std::shared_ptr<MySocketEventArgs>> SendEventArgs;
    std::deque<std::shared_ptr<MySocketEventArgs>> pendingWrites;

    std::mutex _byteLock;
    // From the start of a connect until its outcome is set (socket thread after the start).
    std::optional<HandOff::Work> connecting;
    // From a send until the next packet arrives or the socket closes: the peer is awaited.
    std::mutex awaitLock;
    std::optional<HandOff::Work> awaitingPeer;
    void StopAwaiting() {
        std::lock_guard lock(awaitLock);
        awaitingPeer.reset();
    }

    void BeginResolve(const std::string& host, std::uint16_t port) {
        resolver.async_resolve(host, std::to_string(port),
                               [self = shared_from_this()](const std::error_code& ec, tcp::resolver::results_type results) {
                                   if (self->closeRequested) return;
                                   if (ec) return self->FailConnect(ec);
                                   self->BeginConnect(results);
                               });
    }

    template <class Endpoints>
    void BeginConnect(const Endpoints& endpoints) {
        clientSocket.emplace(io);
        // Every address of the name in turn: the first alone may be a family the server does not listen on.
        asio::async_connect(*clientSocket, endpoints,
                            [self = shared_from_this()](const std::error_code& ec, const tcp::endpoint& endpoint) {
                                if (self->closeRequested) return;
                                if (ec) return self->FailConnect(ec);
                                self->OnConnected(endpoint);
                            });
    }

    void FailConnect(const std::error_code& ec) {
        SocketError error = ToSocketError(ec);
        if (error == SocketError::Success) error = SocketError::SocketError;
        if (clientSocket) {
            std::error_code ignored;
            clientSocket->close(ignored);
        }
        connectError.store(static_cast<int>(error));
        connecting.reset();
    }

    void OnConnected(const tcp::endpoint& endpoint) {
        hostEndPoint = endpoint;
        std::error_code ignored;
        clientSocket->set_option(tcp::no_delay(true), ignored);
        clientSocket->set_option(asio::socket_base::linger(false, 0), ignored);
        Log::Info("Socket is OnConnect");
        established = true;
        connected = true;
        StartReceive();
        connectState = 1;
        connecting.reset();
    }

    void StartReceive() {
        clientSocket->async_read_some(asio::buffer(ReceiveBuffer),
                                      [self = shared_from_this()](const std::error_code& ec, std::size_t n) {
                                          self->OnReceive(ec, n);
                                      });
    }

    void OnReceive(const std::error_code& ec, std::size_t n) {
        if (closeRequested || !clientSocket) return;
        if (ec == asio::error::eof || (!ec && n == 0)) {
            Log::Warning("ReceiveError  Socket is closed");
            return Fault();
        }
        if (ec) {
            Log::Warning(std::string("ReceiveError  ") + SocketErrorName(ToSocketError(ec)));
            return Fault();
        }
        DecodeResult result = facotry->Decode(std::span<const std::uint8_t>(ReceiveBuffer.data(), n));
        if (!result.packets.empty()) {
            std::lock_guard lock(packetsLock);
            for (auto& p : result.packets) m_packets.push_back(std::move(p));
        }
        if (!result.packets.empty()) {
            StopAwaiting();
            HandOff::Notify();
        }
        // The codec logged the framing error; nothing after it can be cut, so the stream is lost.
        if (!result.ok()) return Fault();
        StartReceive();
    }

    void DoSend(const Protocol::Packet& packet) {
        {
            std::lock_guard lock(_byteLock);
            if (closeRequested || !clientSocket) return;
        }
        std::optional<std::vector<std::uint8_t>> frame = facotry->Encode(packet);
        if (!frame) return;
        {
            std::lock_guard lock(slotsLock);
            std::shared_ptr<MySocketEventArgs> slot;
            for (auto& s : SendEventArgs) {
                if (!s->IsUsing) {
                    slot = s;
                    break;
                }
            }
            if (!slot) slot = SendEventArgs.emplace_back(std::make_shared<MySocketEventArgs>());
            slot->IsUsing = true;
            slot->Buffer = std::move(*frame);
            pendingWrites.push_back(std::move(slot));
        }
        if (!writing) WriteNext();
    }

    // One write in flight at a time keeps frames whole and in order; what queued meanwhile goes together.
    void WriteNext() {
        std::vector<std::shared_ptr<MySocketEventArgs>> batch;
        {
            std::lock_guard lock(slotsLock);
            batch.assign(pendingWrites.begin(), pendingWrites.end());
            pendingWrites.clear();
        }
        writing = !batch.empty();
        if (!writing) return;
        std::vector<asio::const_buffer> buffers;
        buffers.reserve(batch.size());
        for (auto& s : batch) buffers.push_back(asio::buffer(s->Buffer));
        asio::async_write(*clientSocket, buffers,
                          [self = shared_from_this(), batch](const std::error_code& ec, std::size_t n) {
                              self->OnSent(ec, n, batch);
                          });
    }

    void OnSent(const std::error_code& ec, std::size_t n, const std::vector<std::shared_ptr<MySocketEventArgs>>& batch) {
        {
            std::lock_guard lock(slotsLock);
            for (auto& s : batch) s->IsUsing = false;
        }
        writing = false;
        if (closeRequested || !clientSocket) return;
        if (ec) {
            Log::Error(std::string(" connected to Fail :\t") + SocketErrorName(ToSocketError(ec)));
            return Fault();
        }
        if (n == 0) {
            Log::Warning(std::string("Socket connected: ") + (clientSocket->is_open() ? "true" : "false"));
            Log::Warning("SendError  Socket is closed");
            return Fault();
        }
        WriteNext();
    }

    void Fault() {
        Closed = true;
        Close();
        StopAwaiting();
        HandOff::Notify();
    }

    void RequestClose() {
        {
            std::lock_guard lock(_byteLock);
            closeRequested = true;
            connected = false;
        }
        if (io.get_executor().running_in_this_thread()) {
            Close();
        } else {
            asio::post(io, [self = shared_from_this()] { self->Close(); });
        }
    }

    // Socket thread.
    void Close() {
        std::lock_guard lock(_byteLock);
        closeRequested = true;
        connected = false;
        {
            std::lock_guard slots(slotsLock);
            SendEventArgs.clear();
            pendingWrites.clear();
        }
        resolver.cancel();
        if (!clientSocket) return;
        std::error_code ignored;
        clientSocket->shutdown(tcp::socket::shutdown_both, ignored);
        if (established || Closed) Log::Info("CloseSocket");
        clientSocket->close(ignored);
        clientSocket.reset();
        established = false;
    }
};

// The family, type and protocol come from the address at connect time (Asio opens the socket).
SocketTcpClient::SocketTcpClient(AddressFamily, SocketType, ProtocolType) : core_(std::make_shared<Core>()) {}

SocketTcpClient::~SocketTcpClient() { CloseSocket(); }

void SocketTcpClient::SetMaxBodySize(std::size_t bytes) { gMaxBodySize = bytes; }
std::size_t SocketTcpClient::MaxBodySize() { return gMaxBodySize; }

bool SocketTcpClient::StartConnect(const std::string& host, std::uint16_t port, bool resolve, ConnectCallBack callback,
                                   std::string& error) {
    connectCallBack = std::move(callback);
    // A connect that cannot start is reported like a socket exception at the start.
    auto refuse = [&error](std::string why) {
        Log::Warning("when socket connect");
        Log::Warning("Exception raised!");
        Log::Warning("Message:" + why);
        Log::Warning("Source:SocketTcpClient.Connect");
        error = std::move(why);
        return false;
    };
    if (started_ || core_->closeRequested) return refuse("a client connects once");
    tcp::endpoint endpoint;
    if (!resolve) {
        std::error_code ec;
        asio::ip::address address = asio::ip::make_address(host, ec);
        if (ec) return refuse("not a literal IP address: " + host);
        endpoint = tcp::endpoint(address, port);
    }
    started_ = true;
    core_->facotry = facotry;
    core_->connecting.emplace();
    if (resolve) {
        asio::post(core_->io, [core = core_, host, port] { core->BeginResolve(host, port); });
    } else {
        core_->hostEndPoint = endpoint;
        asio::post(core_->io, [core = core_, endpoint] { core->BeginConnect(std::array<tcp::endpoint, 1>{endpoint}); });
    }
    return true;
}

void SocketTcpClient::MainThreadProcess() {
    // A script may close this client from inside the report; nothing of it is delivered after that.
    if (ownerClosed_) return;
    if (core_->connectState == 1) {
        if (connectCallBack) connectCallBack(SocketError::Success);
        NetWorkPanelUI::onSocketHide(NetWorkPanelUI::SOCKETCONNECT);
        core_->connectState = 2;
    } else if (int error = core_->connectError.load(); error != 0 && !failureReported_) {
        failureReported_ = true;
        if (connectCallBack) connectCallBack(static_cast<SocketError>(error));
        NetWorkPanelUI::onSocketHide(NetWorkPanelUI::SOCKETCONNECT);
    }
    if (ownerClosed_) return;
    std::optional<Protocol::Packet> packet = TakePacket();
    if (packet && handler) handler->HandlerData(this, std::move(*packet));
}

void SocketTcpClient::Send(Protocol::Packet packet) {
    if (!Connected()) return;
    {
        std::lock_guard lock(core_->awaitLock);
        if (!core_->awaitingPeer) core_->awaitingPeer.emplace();
    }
    asio::post(core_->io, [core = core_, packet = std::move(packet)] { core->DoSend(packet); });
}

void SocketTcpClient::AddPacket(Protocol::Packet packet) {
    std::lock_guard lock(core_->packetsLock);
    core_->m_packets.push_back(std::move(packet));
}

std::optional<Protocol::Packet> SocketTcpClient::TakePacket() {
    std::lock_guard lock(core_->packetsLock);
    if (core_->m_packets.empty()) return std::nullopt;
    Protocol::Packet p = std::move(core_->m_packets.front());
    core_->m_packets.pop_front();
    return p;
}

bool SocketTcpClient::Connected() const { return core_->connected && !core_->closeRequested; }

void SocketTcpClient::CloseSocket() {
    ownerClosed_ = true;
    core_->RequestClose();
    core_->StopAwaiting();
}

int SocketTcpClient::connectState() const { return core_->connectState.load(); }
bool SocketTcpClient::Closed() const { return core_->Closed; }
SocketError SocketTcpClient::connectError() const { return static_cast<SocketError>(core_->connectError.load()); }

std::size_t SocketTcpClient::SendSlotCount() const {
    std::lock_guard lock(core_->slotsLock);
    return core_->SendEventArgs.size();
}

std::size_t SocketTcpClient::PendingPackets() const {
    std::lock_guard lock(core_->packetsLock);
    return core_->m_packets.size();
}

}  // namespace quendra::SocketBase
