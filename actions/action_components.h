// The component types of the actions folder, for templates and scenes.
#pragma once

namespace quendra {

void RegisterActionComponents();

}  // namespace quendra
