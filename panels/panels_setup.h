// Opens the panels in the shell: their component types, the "PanelManager" slot and the reset
// step that ends the new-player guide.
#pragma once

namespace quendra {
void RegisterPanelComponents();
}
