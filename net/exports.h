// What scripts reach of this folder: the HTTP queue, the socket, the network panel and the server configuration.
#pragma once

namespace quendra {

class LuaState;

void open_net(LuaState& L);

}  // namespace quendra
