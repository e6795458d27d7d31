// Script exports of the socket session and the HTTP request queue: Quendra.SocketManager,
// Variv.Net.Client, Quendra.ZURidozi and Quendra.NetWorkMsg.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/binding.h"
#include "net/client.h"
#include "net/net_work_msg.h"
#include "net/socket_manager.h"
#include "net/zu_ridozi.h"

namespace quendra {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Variv::Net::Client;

// A text that is not an address reaches the calling script as an error, as the connect's caller
// expects; the old connection is already closed by then.
void MustConnect(bool ok, const std::string& error) {
    // On success nothing is thrown and the error text is ignored.
    if (!ok) throw std::runtime_error(error);
}

}  // namespace

// Registers four script classes whose lambdas adapt the native signatures. Optional arguments get
// defaults, so scripts can leave them out, and the connect calls turn a false result into an
// exception through MustConnect. Functions that need no adapting are bound directly by their
// address.
void open_net_socket(LuaState& L) {
    Class<SocketManager>(L, "Quendra", "SocketManager")
        .staticFunction("Connect",
                        [](const std::string& ip, std::uint16_t port, int connectCmd, bool isHost) {
                            // The native call reports failure through its return value and this
                            // string. Both stay on this side of the binding, so the script gets no
                            // result to check and sees only the raised error.
                            std::string error;
                            bool ok = SocketManager::Connect(ip, port, connectCmd, isHost, error);
                            MustConnect(ok, error);
                        })
        .staticFunction("SendMessage",
                        [](int msgID, std::optional<Bytes> data, std::optional<bool> isShow) {
                            // Absent data is sent as an empty body and an absent isShow counts as
                            // false, so a script can send a message with its id alone.
                            SocketManager::SendMessage(msgID, data.value_or(Bytes{}), isShow.value_or(false));
                        })
        .staticFunction("IsConnect", &SocketManager::IsConnect)
        .staticFunction("Stop", &SocketManager::Stop)
        .staticFunction("OnApplicationPause", &SocketManager::OnApplicationPause);

    // Instance hands out the address of the single native object, not a copy, so the methods and
    // m_ConnectCmd act on the state the native code uses.
    Class<Client>(L, "Variv.Net", "Client")
        .staticProperty("Instance", [] { return &Client::Instance(); })
        .method("Init", &Client::Init)
        .method("Connect",
                [](Client& c, const std::string& ip, std::uint16_t port, int connectCmd, bool isHost) {
                    // Follows the same error path as SocketManager.Connect above, but on the
                    // Client object the script passes.
                    std::string error;
                    bool ok = c.Connect(ip, port, connectCmd, isHost, error);
                    MustConnect(ok, error);
                })
        .method("SendMessage",
                [](Client& c, int msgID, std::optional<Bytes> data) { return c.SendMessage(msgID, data.value_or(Bytes{})); })
        .method("_SendMessage",
                [](Client& c, int msgID, std::optional<Bytes> data) { return c._SendMessage(msgID, data.value_or(Bytes{})); })
        .method("IsConnected", &Client::IsConnected)
        .method("Close", &Client::Close)
        .method("Destroy", &Client::Destroy)
        .method("AddPacket",
                [](Client& c, int id, std::optional<Bytes> body) {
                    // Scripts give the id and body separately, and the packet is put together
                    // here. Without a body it carries an empty one.
                    c.AddPacket(Protocol::Packet(id, body.value_or(Bytes{})));
                })
        .field("m_ConnectCmd", &Client::m_ConnectCmd);

    Class<ZURidozi>(L, "Quendra", "ZURidozi")
        .staticFunction("act", [](int cmd, std::optional<Bytes> data, int serverId, std::optional<bool> isShow) {
            // Here serverId is required although it comes after the optional data, so a script
            // with no data must still fill that position to reach it.
            ZURidozi::act(cmd, data.value_or(Bytes{}), serverId, isShow.value_or(false));
        });

    // Its act takes the same arguments and defaults as ZURidozi.act, but is called on the
    // instance.
    Class<NetWorkMsg>(L, "Quendra", "NetWorkMsg")
        .staticProperty("Instance", [] { return &NetWorkMsg::Instance(); })
        .method("act",
                [](NetWorkMsg& m, int cmd, std::optional<Bytes> data, int serverId, std::optional<bool> isShow) {
                    m.act(cmd, data.value_or(Bytes{}), serverId, isShow.value_or(false));
                })
        .method("Reset", &NetWorkMsg::Reset)
        .method("ConnectSocket",
                [](NetWorkMsg& m, int connectCmd, bool isHost) {
                    // The script supplies no address or port for this connect, only the command
                    // and the host flag; a failure is still raised as an error.
                    std::string error;
                    bool ok = m.ConnectSocket(connectCmd, isHost, error);
                    MustConnect(ok, error);
                })
        .method("sendSocketConnectResult", [](NetWorkMsg& m, int error, int connectCmd) {
            // Scripts pass the error as a plain integer, which is cast to the enum unchanged, so
            // it must be the number of a SocketError value.
            m.sendSocketConnectResult(static_cast<SocketBase::SocketError>(error), connectCmd);
        });
}

}  // namespace quendra
