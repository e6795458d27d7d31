// Client: the scripts' one game-server connection. Sends are deferred to the end of the frame;
// the current TCP client is replaced on every connect and dropped on close. Main thread only.
// The session is a state of the shell context: its reset drops the connection and the sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/shell_context.h"
#include "net/delay_simulate.h"
#include "net/packet.h"
#include "net/socket_client_cs.h"

namespace quendra::Variv::Net {

class Client {
public:
    using DelaySimulate = Net::DelaySimulate;

    // The shell context's session (never destroyed: connections must not close during process exit).
    static Client& Instance() { return ShellContext::State<Client>(); }

    // Empties the deferred sends.
    void Init();
    // Closes nothing itself (NetWorkMsg::ConnectSocket does). False, with `error`, when `isHost` is
    // false and the address is not a literal IP address; the client is then dropped.
    [[nodiscard]] bool Connect(const std::string& a_strRomoteIP, std::uint16_t a_uPort, int connectCmd, bool isHost,
                               std::string& error);
    void ConnectCallBack(SocketBase::SocketError error);

    // Queued for the end of the frame; false, and nothing queued, when not connected.
    bool SendMessage(int msgID, std::vector<std::uint8_t> data);
    // Sends now; false (warning logged) when not connected.
    bool _SendMessage(int msgID, std::vector<std::uint8_t> data);

    // Once per frame after all per-frame updates: the client's hand-off (connect report, at most one
    // packet), then every deferred send that is due.
    void Update();

    bool IsConnected() const;
    void Close();
    void Destroy();
    // Null when there is no TCP client.
    SocketBase::ICodeFacotry* GetCodeFactory();
    void AddPacket(Protocol::Packet packet);

    int m_ConnectCmd = 8000;

    std::size_t DeferredSends() const { return m_delaySimulateList.size(); }
    SocketImpl::SocketClient_CS* socketClient() const { return m_socketClient.get(); }
    // The shell context's reset: drops the connection and the deferred sends, restores the
    // first-use state.
    void Reset();

private:
    friend class quendra::ShellContext;
    Client() = default;

    // Shared so that a script closing the connection from inside its delivery leaves the object alive
    // until that delivery returns.
    std::shared_ptr<SocketImpl::SocketClient_CS> m_socketClient;
    std::vector<DelaySimulate> m_delaySimulateList;
    std::vector<DelaySimulate> m_needDeleteList;
};

}  // namespace quendra::Variv::Net
