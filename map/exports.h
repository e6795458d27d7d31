// What scripts reach of this folder: path finding, range search, hit tests and the home scene.
#pragma once

namespace quendra {

class LuaState;

// Registers the home-scene component types (and the engine's camera they build on).
void RegisterMapComponents();
// Quendra.Vector2i / Point / FindPathMsg / PointInRectTool, FindRange.*, House.*, DoubleScale.*
void open_map(LuaState& L);

}  // namespace quendra
