// What scripts and templates reach of this folder: gray-out, background blur, the sensitive-word
// filter.
#pragma once

namespace quendra {

class LuaState;

// Registers the folder's component types for templates.
void RegisterUIWidgetComponents();
// GrayUIController and UICameraPanelContorl under "Quendra", PanelBlur under "CameraTool",
// CameraBlur and ShieldTextTool under "Quendra".
void open_ui(LuaState& L);

}  // namespace quendra
