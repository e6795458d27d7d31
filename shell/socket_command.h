// "DispatchMessage": a socket event (code, buffer) handed to the scripts' "Network"."OnSocket".
#pragma once

#include <utility>

#include "framework/message.h"
#include "net/byte_buffer.h"

namespace quendra {

using SocketEvent = std::pair<int, ByteBuffer>;

class SocketCommand : public ControllerCommand {
public:
    void Execute(const Message& message) override;
};

}  // namespace quendra
