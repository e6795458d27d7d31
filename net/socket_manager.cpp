// The scripts' socket facade.
#include "net/socket_manager.h"

#include "net/client.h"
#include "net/net_work_config.h"
#include "net/net_work_msg.h"
#include "net/net_work_panel_ui.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"

namespace quendra {

// Hands the scripts' socket calls on to NetWorkMsg and Variv::Net::Client and keeps NetWorkPanelUI
// in step. Connect and Stop call KillSocketNetWorkUI before they touch the connection, and
// SendMessage adds a shown id before it sends.
bool SocketManager::Connect(const std::string& ip, std::uint16_t port, int connectCmd, bool isHost,
                            std::string& error) {
    NetWorkPanelUI::KillSocketNetWorkUI();
    // ConnectSocket is given no address, so entry 0 of both arrays has to be written before the
    // call.
    NetWorkConfig::serverSocket_urls[0] = ip;
    NetWorkConfig::serverSocket_ports[0] = port;
    return NetWorkMsg::Instance().ConnectSocket(connectCmd, isHost, error);
}

void SocketManager::SendMessage(int msgID, std::vector<std::uint8_t> data, bool isShow) {
    if (isShow) NetWorkPanelUI::AddSocketMsgId(msgID);
    (void)Variv::Net::Client::Instance().SendMessage(msgID, std::move(data));
}

bool SocketManager::IsConnect() { return Variv::Net::Client::Instance().IsConnected(); }

void SocketManager::Stop() {
    NetWorkPanelUI::KillSocketNetWorkUI();
    Variv::Net::Client::Instance().Close();
}

void SocketManager::OnApplicationPause(bool paused) {
    if (paused || !LuaManager::isStart) return;
    (void)Util::CallMethod("Lua_SocketManager", "AgainConnect");
}

}  // namespace quendra
