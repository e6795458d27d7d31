// Script routines: Lua coroutines that wait frames or seconds, each run as an engine routine on a
// host component (and dying with it).
#pragma once

namespace quendra {

class Component;
class LuaState;

// Makes coroutine.start/wait/step/stop (defined by the start-up script) run on `host`; calling it
// again moves new routines to another host. Routines already running stay where they are.
// A script error inside a routine is logged with its traceback and ends that routine.
void OpenRoutines(LuaState& lua, Component* host);

}  // namespace quendra
