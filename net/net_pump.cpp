// Per-frame network delivery and its reset and pause steps.
#include "net/net_pump.h"

#include "framework/reset_steps.h"
#include "net/client.h"
#include "net/net_work_msg.h"
#include "net/socket_manager.h"

namespace quendra::NetPump {

void AfterUpdate() {
    NetWorkMsg::Instance().Update();
    Variv::Net::Client::Instance().Update();
}

void OpenSteps() {
    ResetSteps::AddBeforeDestroy(30, "HTTP queue", [] { NetWorkMsg::Instance().Reset(); });
    ResetSteps::AddPause(20, "socket facade", [](bool paused) { SocketManager::OnApplicationPause(paused); });
}

}  // namespace quendra::NetPump
