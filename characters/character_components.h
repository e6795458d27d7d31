// Registration of the character components with the component registry.
#pragma once

namespace quendra {

// Registers every character component type and installs the skeleton refresh throttle.
void RegisterCharacterComponents();

}  // namespace quendra
