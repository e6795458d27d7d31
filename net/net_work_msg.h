// NetWorkMsg: the HTTP request queue. Scripts post binary requests; a worker runs them all at once;
// once per frame the main thread times out replies and delivers every finished request, in posting
// order, to "Lua_ServerCallBack". Also the socket connect and its report to "Lua_SocketManager".
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/shell_context.h"
#include "framework/singleton.h"
#include "net/http_struct_data.h"
#include "net/once_data_pack.h"
#include "net/socket_tcp_client.h"

namespace quendra {

class NetWorkMsg : public Singleton<NetWorkMsg> {
public:
    ~NetWorkMsg();

    // Main thread. Returns at once; the outcome is delivered by a later Update.
    void act(int cmdEnum, std::vector<std::uint8_t> data, int serverId, bool isShow);
    // Main thread, once per frame after all per-frame updates, before the socket session's.
    void Update();
    // Drops every undelivered request without telling the scripts (game reset).
    void Reset();
    // Aborts and drops the record's platform request, if any.
    void HandleHttpStructData(HttpStructData& httpData);

    // Shows the connect wait, closes the current connection, drops its deferred sends and connects
    // to the configured socket server. False, with `error` and the wait released, when the address
    // is not a literal IP address and `isHost` is false.
    [[nodiscard]] bool ConnectSocket(int connectCmd, bool isHost, std::string& error);
    // Success: "ConnectSuccess"(connectCmd). Else the logged "OnNetConnect <name>" and, when the
    // scripts define it, "ConnectFailed"(connectCmd, code).
    void sendSocketConnectResult(SocketBase::SocketError error, int connectCmd);

    std::size_t Pending() const { return s_.AllHttp.size(); }
    // Undelivered requests that already ended (replied, failed or timed out).
    std::size_t Finished() const;
    // The worker, started on first use (again after the shell context's reset).
    HttpWorker& worker();
    // Whether the worker runs (tests).
    bool WorkerRunning() const { return s_.worker != nullptr; }

    // The queue's state; the shell context's reset stops the worker first, then forgets every request.
    struct QueueState {
        std::vector<std::shared_ptr<HttpStructData>> AllHttp;
        std::vector<std::shared_ptr<HttpStructData>> WaitHttp;
        std::mutex lock;
        double lastRealtime = -1;
        std::unique_ptr<HttpWorker> worker;
        void Reset();
    };

private:
    friend class Singleton<NetWorkMsg>;
    NetWorkMsg();
    void Deliver(HttpStructData& record);

    QueueState& s_ = ShellContext::State<QueueState>();
};

}  // namespace quendra
