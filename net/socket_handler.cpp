// Per-frame delivery of received socket packets.
#include "net/socket_handler.h"

#include "engine/core/log.h"

#include <exception>
#include <utility>

namespace quendra::SocketImpl {
namespace {

// Each callback gets its own guard, so a throw from one cannot skip the steps after it.
template <typename F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Exception("unknown exception while delivering a socket packet");
    }
}

}  // namespace

SocketHandler::SocketHandler(Dispatch dispatch, SocketHide socketHide)
    : dispatch_(std::move(dispatch)), socketHide_(std::move(socketHide)) {}

void SocketHandler::HandlerData(SocketBase::SocketTcpClient*, Protocol::Packet packet) {
    m_packetQueue.push(std::move(packet));
}

void SocketHandler::MainThreadProcess() {
    if (m_packetQueue.empty()) return;
    // Moved out and popped before any callback runs, so a callback that re-enters here gets the
    // next packet, not this one again.
    Protocol::Packet packet = std::move(m_packetQueue.front());
    m_packetQueue.pop();
    if (dispatch_) Guarded([&] { dispatch_(packet); });
    if (socketHide_) Guarded([&] { socketHide_(packet.Header); });
    // Last, since it gives the body away: dispatch_ sees the packet by reference, valid only
    // during its call.
    if (recycle_) recycle_(std::move(packet.ByteBuf));
}

}  // namespace quendra::SocketImpl
