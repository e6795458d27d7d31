// The game servers inside quendra-devserver.
#include "tools/devserver/game_servers.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/devserver/game_http.h"
#include "tools/devserver/game_tcp.h"

namespace quendra::devserver {
namespace {

void PrintLine(const std::string& line) {
    // One call per line: stdio keeps a line whole against the other servers' lines.
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

}  // namespace

struct GameServers::Impl {
    std::unique_ptr<httplib::Server> http;
    std::shared_ptr<GameHttp> game;
    std::thread httpThread;
    std::unique_ptr<GameTcpServer> tcp;
    std::once_flag stopped;
};

GameServers::GameServers() : impl_(std::make_unique<Impl>()) {}

GameServers::~GameServers() { Stop(); }

std::unique_ptr<GameServers> GameServers::Start(const std::string& configPath, std::string& error) {
    std::ifstream in(configPath);
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (!config.is_object()) {
        error = "cannot read " + configPath;
        return nullptr;
    }
    std::unique_ptr<GameServers> servers(new GameServers());
    Impl& impl = *servers->impl_;

    if (config.contains("game_http")) {
        const nlohmann::json& j = config["game_http"];
        const std::string host = j.is_object() ? j.value("host", std::string("127.0.0.1")) : "127.0.0.1";
        const int port = j.is_object() ? j.value("port", 0) : 0;
        if (!IsLoopback(host)) {
            error = "game_http.host must be a loopback address";
            return nullptr;
        }
        impl.http = std::make_unique<httplib::Server>();
        // Requests are held open on purpose (delays, silence); keep workers for many at once.
        impl.http->new_task_queue = [] { return new httplib::ThreadPool(64); };
        impl.http->set_keep_alive_timeout(1);
        // Keep-alive answers must not wait out the client's delayed ACK.
        impl.http->set_tcp_nodelay(true);
        impl.game = RegisterGameHttp(*impl.http, j, error);
        if (!impl.game) return nullptr;
        // The library listens with a backlog of 5: a burst of requests would wait out SYN retries.
        int listenSocket = -1;
        impl.http->set_socket_options([&listenSocket](socket_t sock) {
            httplib::default_socket_options(sock);
            if (listenSocket < 0) listenSocket = sock;
        });
        const int bound = port == 0 ? impl.http->bind_to_any_port(host) : (impl.http->bind_to_port(host, port) ? port : -1);
        if (bound <= 0) {
            error = "game_http cannot listen on " + host + ":" + std::to_string(port);
            return nullptr;
        }
        if (listenSocket >= 0) ::listen(listenSocket, SOMAXCONN);
        const std::string shown = host == "::1" ? "[::1]" : host;
        PrintLine("game_http http://" + shown + ":" + std::to_string(bound) + impl.game->config().path);
        impl.httpThread = std::thread([&impl] { impl.http->listen_after_bind(); });
        // stop() before the listener runs would be lost and leave the thread listening for good.
        for (int i = 0; i < 2000 && !impl.http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    if (config.contains("game_tcp")) {
        auto tcpConfig = GameTcpConfig::Parse(config["game_tcp"], error);
        if (!tcpConfig) return nullptr;
        impl.tcp = std::make_unique<GameTcpServer>(std::move(*tcpConfig), [](std::int32_t id, std::size_t size) {
            PrintLine("TCP " + std::to_string(id) + " " + std::to_string(size));
        }, [] { PrintLine("TCP-END"); });
        if (!impl.tcp->Start(error)) return nullptr;
        PrintLine("game_tcp " + impl.tcp->host() + ":" + std::to_string(impl.tcp->port()));
    }
    return servers;
}

void GameServers::Stop() {
    std::call_once(impl_->stopped, [this] {
        if (impl_->game) impl_->game->Stop();
        if (impl_->http) impl_->http->stop();
        if (impl_->httpThread.joinable()) impl_->httpThread.join();
        if (impl_->tcp) impl_->tcp->Stop();
    });
}

}  // namespace quendra::devserver
