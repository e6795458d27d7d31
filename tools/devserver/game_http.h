// The development HTTP game endpoint ("MainServer/Access"): unscrambles a request, reads its header
// (command, user id, token) and answers by command from the configuration or echoes, scrambled.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace httplib {
class Server;
}

namespace quendra::devserver {

struct GameHttpAnswer {
    int status = 200;
    std::optional<std::string> data;  // unset: the configured echo
    int delayMs = 0;
    bool noAnswer = false;  // hold the request until the hang limit or shutdown, then drop it
};

// Keys in tools/devserver/GAME.md ("game_http").
struct GameHttpConfig {
    std::string path = "/MainServer/Access";
    bool echoWholeBody = false;  // "echo": "body" answers the unscrambled request, header included
    std::map<int, GameHttpAnswer> commands;
    int hangMs = 120000;

    static std::optional<GameHttpConfig> Parse(const nlohmann::json& j, std::string& error);
};

// The routes' shared state; Stop wakes every delayed or silent answer.
class GameHttp {
public:
    explicit GameHttp(GameHttpConfig config) : config_(std::move(config)) {}
    const GameHttpConfig& config() const { return config_; }
    void Stop();
    // Sleeps up to `ms`; false when stopping.
    bool Pause(int ms);

private:
    GameHttpConfig config_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// Adds the POST route to `server`. Null, with `error`, for a bad configuration.
[[nodiscard]] std::shared_ptr<GameHttp> RegisterGameHttp(httplib::Server& server, const nlohmann::json& config,
                                                         std::string& error);

}  // namespace quendra::devserver
