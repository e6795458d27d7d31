// Delivery of server messages to the scripts.
#include "net/server_call_back_msg.h"

#include <iterator>

#include "framework/http_scramble.h"
#include "net/byte_buffer.h"
#include "scripting/call_bridge.h"
#include "scripting/script_owned.h"

namespace quendra {

namespace {

void Deliver(std::span<const std::uint8_t> data, bool isSync, int cmdEnum) {
    // Script-owned, so a script that keeps the reader past the call holds a closed buffer, never a
    // dangling one.
    LuaValue reader = ScriptOwned(ByteBuffer(data));
    try {
        (void)Util::CallMethod("Lua_ServerCallBack", "HandlerData", reader, isSync, cmdEnum);
    } catch (...) {
        // The bridge already logged a script failure; nothing may escape into the frame.
    }
    if (auto* buffer = reader.AsPointer<ByteBuffer>()) buffer->Close();
}

}  // namespace

void ServerCallBackMsg::HandlerData(std::vector<std::uint8_t> data, bool isSync, int cmdEnum) {
    if (!isSync) HttpScramble::ScrambleBytes(std::span<std::uint8_t>(data));
    Deliver(data, isSync, cmdEnum);
}

void ServerCallBackMsg::HandlerData(std::span<const std::uint8_t> body, int cmdEnum) { Deliver(body, true, cmdEnum); }

std::vector<std::uint8_t> ServerCallBackMsg::StreamToBytes(std::istream& stream) {
    stream.clear();
    stream.seekg(0);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    stream.clear();
    stream.seekg(0);
    return bytes;
}

}  // namespace quendra
