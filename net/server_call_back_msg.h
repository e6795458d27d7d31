// ServerCallBackMsg: hands one server message (an HTTP reply or a socket packet's body) to the
// scripts' "Lua_ServerCallBack"."HandlerData". Main thread only.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <vector>

#include "framework/singleton.h"

namespace quendra {

class ServerCallBackMsg : public Singleton<ServerCallBackMsg> {
public:
    // `isSync` true: a socket message whose id is `cmdEnum`, body as received. False: an HTTP
    // reply (command 0), unscrambled here. The reader is closed once the call returns.
    void HandlerData(std::vector<std::uint8_t> data, bool isSync, int cmdEnum);
    // A socket message read in place (the reader gets its own copy), so the body can be reused.
    void HandlerData(std::span<const std::uint8_t> body, int cmdEnum);

    // The whole stream from its start; the stream is left rewound to its start.
    static std::vector<std::uint8_t> StreamToBytes(std::istream& stream);

private:
    friend class Singleton<ServerCallBackMsg>;
    ServerCallBackMsg() = default;
};

}  // namespace quendra
