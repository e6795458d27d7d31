// What scripts and templates reach of this folder: the chat label and list, gray-out, background
// blur, the sensitive-word filter.
#pragma once

namespace quendra {

class LuaState;

// Registers the folder's component types for templates.
void RegisterUIWidgetComponents();
// GrayUIController and UICameraPanelContorl under "Quendra", PanelBlur under "CameraTool",
// CameraBlur, ShieldTextTool, ChatLabel and ChatScrollView under "Quendra"; the layout, paging,
// list and roller widgets with their enums under "Quendra".
void open_ui(LuaState& L);

}  // namespace quendra
