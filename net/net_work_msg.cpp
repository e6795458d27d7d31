// The HTTP request queue and the socket connect report.
#include "net/net_work_msg.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/lua/lua_state.h"
#include "framework/facade.h"
#include "net/client.h"
#include "net/common_use_config.h"
#include "net/net_work_config.h"
#include "net/net_work_panel_ui.h"
#include "net/server_call_back_msg.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"

namespace quendra {
namespace {

// Carries HTTP requests from the scripts to the worker and their outcomes back. act puts a shared
// record in AllHttp and submits a pack holding the same record; the worker moves its state along
// under the queue's lock. Update polls that state, moves ended records to WaitHttp and hands them
// to Deliver, so even a request that could not be sent is reported from there. Socket connects
// bypass the queue and go straight to the client.
void RequestError(int code) { (void)Util::CallMethod("Lua_ServerCallBack", "RequestError", code); }

// Scripts written before the failure report existed do not define it; they must not see an error.
bool ScriptsDefine(const std::string& path) {
    if (!LuaManager::isStart) return false;
    auto* mgr = AppFacade::Instance().GetManager<LuaManager>("LuaScriptMgr");
    return mgr && mgr->lua() && !mgr->lua()->IsDisposed() && !mgr->lua()->GetFunction(path, false).IsNull();
}

}  // namespace

NetWorkMsg::NetWorkMsg() = default;

// The worker thread must not outlive static destruction at exit.
NetWorkMsg::~NetWorkMsg() { s_.worker.reset(); }

HttpWorker& NetWorkMsg::worker() {
    if (!s_.worker) s_.worker = std::make_unique<HttpWorker>(s_.lock);
    return *s_.worker;
}

void NetWorkMsg::QueueState::Reset() {
    // Stopped before the records go: the worker drops its requests without touching them.
    worker.reset();
    for (auto& r : AllHttp) r->RequestAbort();
    for (auto& r : WaitHttp) r->dropped = true;
    AllHttp.clear();
    WaitHttp.clear();
    // Negative means no clock reading yet, so the next act starts the clock afresh instead of
    // charging its request for earlier time.
    lastRealtime = -1;
}

void NetWorkMsg::act(int cmdEnum, std::vector<std::uint8_t> data, int serverId, bool isShow) {
    auto record = std::make_shared<HttpStructData>(isShow);
    record->curServerId = serverId;
    // Queued before the id is checked, so that a bad id still reaches the scripts through Update.
    // With two configured addresses, ids 0 and 1 are submitted and 2 ends at once as kSendFailed.
    s_.AllHttp.push_back(record);
    if (s_.lastRealtime < 0) s_.lastRealtime = Time::realtimeSinceStartup();
    if (serverId < 0 || static_cast<std::size_t>(serverId) >= NetWorkConfig::server_urls.size()) {
        Log::Error("this serverid is not found");
        record->Raise(s_.lock, HttpStructData::kSendFailed, std::nullopt,
                      OtherError{"NetWorkMsg", "no server address for id " + std::to_string(serverId)});
        return;
    }
    OnceDataPack pack;
    pack.m_CurCmdEnum = cmdEnum;
    pack.m_CurData = std::move(data);
    pack.m_CurServerId = serverId;
    pack.m_HttpData = std::move(record);
    pack.url = NetWorkConfig::server_urls[static_cast<std::size_t>(serverId)];
    pack.uid = CommonUseConfig::UID;
    pack.token = NetWorkConfig::token;
    pack.timeoutMs = NetWorkConfig::timeOut;
    worker().Submit(std::move(pack));
}

void NetWorkMsg::Update() {
    // The budget is real time: neither the time scale nor the engine's cap on a long frame shortens it.
    const double now = Time::realtimeSinceStartup();
    const double elapsed = s_.lastRealtime < 0 ? 0 : std::max(0.0, now - s_.lastRealtime);
    s_.lastRealtime = now;

    const std::size_t count = s_.AllHttp.size();
    for (std::size_t i = 0; i < count; ++i) {
        HttpStructData& r = *s_.AllHttp[i];
        // Only time spent waiting for the reply is charged, and a budget that starts at 0 or less
        // never times out. With 0.02 s left and 0.05 s elapsed, time drops to -0.03 and the record
        // is raised as timed out.
        if (r.State() == HttpStructData::kWaiting && r.time > 0) {
            r.time -= static_cast<float>(elapsed);
            if (r.time <= 0) r.Raise(s_.lock, HttpStructData::kTimedOut);
        }
        if (r.State() > HttpStructData::kWaiting) {
            // The state is frozen here because the worker may change it at any moment. The erase
            // below tests this copy: a record that ends after the loop has passed it stays in
            // AllHttp for the next frame, where testing the live state would erase it undelivered.
            r.realState = r.State();
            s_.WaitHttp.push_back(s_.AllHttp[i]);
        }
    }
    if (s_.WaitHttp.empty()) return;
    std::erase_if(s_.AllHttp, [](const auto& r) { return r->realState > HttpStructData::kWaiting; });
    // By index: a script may post (AllHttp grows) or reset (marks these dropped) while we deliver.
    for (std::size_t i = 0; i < s_.WaitHttp.size(); ++i) {
        // This reference keeps the record alive if a script's call clears WaitHttp during
        // delivery.
        std::shared_ptr<HttpStructData> r = s_.WaitHttp[i];
        if (!r->dropped) Deliver(*r);
    }
    s_.WaitHttp.clear();
}

void NetWorkMsg::Deliver(HttpStructData& r) {
    switch (r.realState) {
        case HttpStructData::kSendFailed:
        case HttpStructData::kReplyFailed:
            // Failures without a web status, such as an unknown server id, reach the scripts as
            // -1.
            RequestError(r.e ? static_cast<int>(r.e->status) : -1);
            break;
        case HttpStructData::kTimedOut: RequestError(static_cast<int>(WebExceptionStatus::Timeout)); break;
        case HttpStructData::kReceived:
            ServerCallBackMsg::Instance().HandlerData(std::move(r.realData), false, 0);
            break;
        default: break;
    }
    HandleHttpStructData(r);
    if (r.isShow) NetWorkPanelUI::onHide();
}

void NetWorkMsg::HandleHttpStructData(HttpStructData& httpData) {
    if (httpData.AbortRequested()) return;
    // The flag must be set first: NotifyAbort picks only requests whose record asks to abort or is
    // gone. It also makes the worker ignore a late reply.
    httpData.RequestAbort();
    // Only a timed-out request can still be on the worker; finished ones left it already.
    if (httpData.State() == HttpStructData::kTimedOut || httpData.State() <= HttpStructData::kWaiting)
        if (s_.worker) s_.worker->NotifyAbort();
}

std::size_t NetWorkMsg::Finished() const {
    return static_cast<std::size_t>(std::count_if(s_.AllHttp.begin(), s_.AllHttp.end(),
                                                  [](const auto& r) { return r->State() > HttpStructData::kWaiting; }));
}

// Unlike QueueState::Reset, this keeps the worker running. WaitHttp is marked but not cleared,
// since a script may call this from inside Update's delivery loop, which then skips the marked
// records.
void NetWorkMsg::Reset() {
    for (auto& r : s_.AllHttp) r->RequestAbort();
    for (auto& r : s_.WaitHttp) r->dropped = true;
    s_.AllHttp.clear();
    if (s_.worker) s_.worker->NotifyAbort();
}

bool NetWorkMsg::ConnectSocket(int connectCmd, bool isHost, std::string& error) {
    NetWorkPanelUI::onSocketShow(NetWorkPanelUI::SOCKETCONNECT);
    auto& client = Variv::Net::Client::Instance();
    client.Close();
    client.Init();
    // Only entry 0 of each list is used, so both lists must be filled before a connect.
    if (!client.Connect(NetWorkConfig::serverSocket_urls[0], NetWorkConfig::serverSocket_ports[0], connectCmd, isHost,
                        error)) {
        // Nothing is connecting, so nothing would ever end this wait.
        NetWorkPanelUI::onSocketHide(NetWorkPanelUI::SOCKETCONNECT);
        return false;
    }
    return true;
}

void NetWorkMsg::sendSocketConnectResult(SocketBase::SocketError error, int connectCmd) {
    if (error == SocketBase::SocketError::Success) {
        (void)Util::CallMethod("Lua_SocketManager", "ConnectSuccess", connectCmd);
        return;
    }
    Log::Error(std::string("OnNetConnect ") + SocketBase::SocketErrorName(error));
    if (ScriptsDefine("Lua_SocketManager.ConnectFailed"))
        (void)Util::CallMethod("Lua_SocketManager", "ConnectFailed", connectCmd, static_cast<int>(error));
}

}  // namespace quendra
