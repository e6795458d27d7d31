// Registers the battle folder's component types by name.
#pragma once

namespace quendra {

void RegisterBattleComponents();

}  // namespace quendra
