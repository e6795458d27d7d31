// Registers the toolkit's component types and their template fields.
#pragma once

namespace quendra {
void RegisterUIComponents();
}
