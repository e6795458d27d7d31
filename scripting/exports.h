// Registration of everything scripts can reach, one entry per folder.
#pragma once

namespace quendra {

class LuaState;

void open_engine(LuaState& L);
void open_framework(LuaState& L);
void open_net(LuaState& L);
void open_scripting(LuaState& L);
void open_engine_ui(LuaState& L);
void open_update(LuaState& L);
void open_net_work_panel(LuaState& L);
void open_net_config(LuaState& L);
void open_resources(LuaState& L);
void open_audio(LuaState& L);
void open_platform(LuaState& L);
void open_net_socket(LuaState& L);
void open_characters(LuaState& L);

// Every folder's exports, in dependency order.
void OpenAllExports(LuaState& L);

}  // namespace quendra
