// Starts the development game servers named in the devserver configuration ("game_http",
// "game_tcp"; see GAME.md) and prints one address line for each.
#pragma once

#include <memory>
#include <string>

namespace quendra::devserver {

class GameServers {
public:
    // Reads the configuration file again for the game keys; a file without them starts nothing.
    // Prints "game_http <url>" and "game_tcp <host>:<port>" lines and, for every packet the TCP
    // server receives, "TCP <id> <body size>". Null, with `error`, when a game key is wrong or a
    // server cannot listen.
    [[nodiscard]] static std::unique_ptr<GameServers> Start(const std::string& configPath, std::string& error);

    ~GameServers();
    // Any thread; stops both servers.
    void Stop();

private:
    GameServers();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quendra::devserver
