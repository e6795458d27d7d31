// The development server: login-server list, update information, login verification and static
// update trees on loopback, with per-route fault injection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "tools/devserver/devserver_config.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace quendra::devserver {

// What a route answers before its fault is applied.
struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

class DevServer {
public:
    explicit DevServer(Config config);
    ~DevServer();

    // Binds to the configured host and port (0 picks a free one).
    [[nodiscard]] bool Bind(std::string& error);
    // "http://<host>:<port>/", valid after Bind.
    const std::string& base() const { return base_; }
    // Serves until Stop (blocks).
    bool Listen();
    // Any thread: wakes silent routes and stops listening. A stop before Listening() is lost.
    void Stop();
    // Any thread: Listen has started serving.
    bool Listening() const;

private:
    void Handle(const httplib::Request& req, httplib::Response& res);
    Answer Route(const httplib::Request& req) const;
    Answer LoginServerList() const;
    Answer HotfixInfo() const;
    Answer Login(const std::string& body) const;
    Answer TreeFile(const std::string& path) const;
    const Fault* FaultFor(const std::string& path) const;
    void Apply(const Fault& fault, Answer answer, httplib::Response& res);
    // Sleeps up to `ms`; false when the server is stopping.
    bool Pause(int ms);
    std::string Expand(const std::string& text) const;

    Config config_;
    std::unique_ptr<httplib::Server> server_;
    std::string base_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace quendra::devserver
