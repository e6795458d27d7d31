// Opens the script host in the shell: its component types, its manager slot and its reset step.
#pragma once

namespace quendra {
void RegisterScriptingComponents();
}
