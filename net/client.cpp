// The socket session.
#include "net/client.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "net/net_work_msg.h"
#include "net/net_work_panel_ui.h"

namespace quendra::Variv::Net {

// Carries messages between the game and one socket client. SendMessage only queues; Update first
// runs the client's main-thread work, then ages the queue and passes due entries to _SendMessage,
// which wraps them in packets for the socket. Both send steps check the connection, since it can
// drop between queuing and sending. Close leaves the queue alone, while Reset empties it as well.
void Client::Init() {
    m_delaySimulateList.clear();
    m_needDeleteList.clear();
}

bool Client::Connect(const std::string& a_strRomoteIP, std::uint16_t a_uPort, int connectCmd, bool isHost,
                     std::string& error) {
    // Stored before connecting because ConnectCallBack sends this value along with the result.
    m_ConnectCmd = connectCmd;
    auto client = std::make_shared<SocketImpl::SocketClient_CS>();
    m_socketClient = client;
    // The callback runs from this client's own hand-off, so it never reports for a replaced client.
    if (!client->Connect(a_strRomoteIP, a_uPort, [this](SocketBase::SocketError e) { ConnectCallBack(e); }, isHost,
                         error)) {
        m_socketClient.reset();
        return false;
    }
    return true;
}

void Client::ConnectCallBack(SocketBase::SocketError error) {
    NetWorkMsg::Instance().sendSocketConnectResult(error, m_ConnectCmd);
}

bool Client::SendMessage(int msgID, std::vector<std::uint8_t> data) {
    if (!IsConnected()) return false;
    // A delay of 0 makes the entry due at the next Update, whatever the frame time.
    m_delaySimulateList.push_back(DelaySimulate{0, msgID, std::move(data)});
    return true;
}

bool Client::_SendMessage(int msgID, std::vector<std::uint8_t> data) {
    if (!IsConnected()) {
        Log::Warning("SendMessage " + std::to_string(msgID));
        return false;
    }
    NetWorkPanelUI::onSocketShow(msgID);
    m_socketClient->Send(Protocol::Packet(msgID, std::move(data)));
    return true;
}

void Client::Update() {
    if (auto client = m_socketClient) client->MainThreadProcess();

    const float dt = Time::deltaTime();
    std::vector<DelaySimulate> waiting;
    for (auto& d : m_delaySimulateList) {
        d.m_delayTime -= dt;
        (d.m_delayTime <= 0 ? m_needDeleteList : waiting).push_back(std::move(d));
    }
    m_delaySimulateList = std::move(waiting);
    std::vector<DelaySimulate> due;
    // Swapped out first, so the loop walks a list that no call made while sending can change.
    due.swap(m_needDeleteList);
    for (auto& d : due) (void)_SendMessage(d.m_msgId, std::move(d.m_msgContent));
}

bool Client::IsConnected() const { return m_socketClient && m_socketClient->Connected(); }

void Client::Close() {
    // Moving the pointer out empties the member first, so IsConnected is already false while
    // CloseSocket runs and a second Close does nothing.
    if (auto client = std::move(m_socketClient)) client->CloseSocket();
}

void Client::Destroy() { Close(); }

SocketBase::ICodeFacotry* Client::GetCodeFactory() {
    return m_socketClient ? &m_socketClient->codeFactory() : nullptr;
}

void Client::AddPacket(Protocol::Packet packet) {
    if (m_socketClient) m_socketClient->AddPacket(std::move(packet));
}

void Client::Reset() {
    Close();
    Init();
    m_ConnectCmd = 8000;
}

}  // namespace quendra::Variv::Net
