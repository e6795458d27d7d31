// SocketManager: the scripts' socket operations; no state of its own. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendra {

class SocketManager {
public:
    // Closes any current connection, records the address as the socket server and starts connecting.
    // False, with `error`, when `isHost` is false and `ip` is not a literal IP address.
    [[nodiscard]] static bool Connect(const std::string& ip, std::uint16_t port, int connectCmd, bool isHost,
                                      std::string& error);
    // With `isShow` the id counts as a socket wait for good, even when the send is dropped.
    static void SendMessage(int msgID, std::vector<std::uint8_t> data, bool isShow);
    static bool IsConnect();
    static void Stop();
    // On resume, once the scripts have started: "Lua_SocketManager"."AgainConnect".
    static void OnApplicationPause(bool paused);
};

}  // namespace quendra
