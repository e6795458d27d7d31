// Socket command.
#include "shell/socket_command.h"

#include "engine/core/log.h"
#include "scripting/call_bridge.h"
#include "scripting/script_owned.h"

namespace quendra {

// Unpacks the socket event in a message body and passes it to the scripts; the pointer form of
// any_cast gives null for another body type, which is logged and dropped.
void SocketCommand::Execute(const Message& message) {
    const auto* event = std::any_cast<SocketEvent>(&message.m_body);
    if (!event) {
        Log::Error("DispatchMessage without a socket event body");
        return;
    }
    (void)Util::CallMethod("Network", "OnSocket", event->first, ScriptOwned<ByteBuffer>(event->second));
}

}  // namespace quendra
